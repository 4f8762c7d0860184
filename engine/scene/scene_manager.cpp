/*
 * Opens and closes scenes, owns the scene objects and moves components through their lifecycle.
 * RefreshLive compares a component's flags with its state and wakes, enables or disables it, or
 * queues it while a Batch is open. Live components sit in slot lists that the frame passes walk by
 * index; leaving a list only nulls the slot, and ProcessEndOfFrame closes the gaps. Destruction
 * has two halves: DestroyTree delivers callbacks and expires life tokens, while FreeObjects
 * releases memory, which waits as long as a DispatchScope is open because callers up the stack may
 * still hold raw pointers.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {
constexpr const char* kPersistentSceneName = "Persistent";
}

SceneManager::SceneManager(Engine& engine) : engine_(&engine) {}

SceneManager::~SceneManager() {
  Shutdown();
}

// ---------------------------------------------------------------- registry and loading

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  // Registering a known name again swaps the builder but keeps its place, so the answer of
  // FirstSceneName does not change.
  for (auto& [n, b] : builders_) {
    if (n == name) {
      b = std::move(builder);
      return;
    }
  }
  builders_.emplace_back(name, std::move(builder));
}

bool SceneManager::HasScene(const std::string& name) const {
  return std::any_of(builders_.begin(), builders_.end(),
                     [&](const auto& entry) { return entry.first == name; });
}

const std::string& SceneManager::FirstSceneName() const {
  if (builders_.empty()) throw std::runtime_error("no scene is registered");
  return builders_.front().first;
}

Scene& SceneManager::CreateScene(const std::string& name) {
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, name, nextHandle_++)));
  ++hierarchyVersion_;
  ++namingVersion_;
  return *scenes_.back();
}

// Made on first use and without a builder, hence marked loaded by hand. OpenScenes and
// GetSceneByName leave it out, which is what keeps a Single load or an unload by name from closing
// it.
Scene& SceneManager::PersistentScene() {
  if (!persistent_) {
    persistent_ = &CreateScene(kPersistentSceneName);
    persistent_->loaded_ = true;
  }
  return *persistent_;
}

Scene& SceneManager::BuildScene(const std::string& name) {
  const auto entry = std::find_if(builders_.begin(), builders_.end(),
                                  [&](const auto& e) { return e.first == name; });
  if (entry == builders_.end()) throw std::runtime_error("scene is not registered: " + name);
  Scene& scene = CreateScene(name);
  // Stays raised through the batch's flush and onSceneActivated, and drops even when the builder
  // throws.
  struct BuildDepth {
    int& depth;
    explicit BuildDepth(int& d) : depth(d) { ++depth; }
    ~BuildDepth() { --depth; }
  } buildDepth(buildDepth_);
  {
    Batch batch(*this);
    try {
      entry->second(scene);
      onSceneComposing(scene);
    } catch (...) {
      // Still inside the batch: nothing of the scene has been awoken; remove it quietly.
      UnloadNow(scene);
      throw;
    }
  }
  // Set after the batch has closed, so IsLoaded() is still false in the OnCreate and OnEnable
  // calls that its flush makes.
  scene.loaded_ = true;
  if (!activeScene_) activeScene_ = &scene;
  onSceneActivated(scene);
  return scene;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  // Checked before queueing, so an unknown name throws at the caller instead of being logged at
  // the end of the frame.
  if (!HasScene(name)) throw std::runtime_error("scene is not registered: " + name);
  if (Busy()) {
    pendingLoads_.emplace_back(name, mode);
    return nullptr;
  }
  return &LoadNow(name, mode);
}

Scene& SceneManager::LoadNow(const std::string& name, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    // OpenScenes returns a copy, which this loop needs because UnloadNow erases from scenes_.
    for (Scene* open : OpenScenes()) UnloadNow(*open);
    activeScene_ = nullptr;
  }
  Scene& scene = BuildScene(name);
  if (mode == LoadSceneMode::Single) activeScene_ = &scene;
  return scene;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                                 LoadSceneMode mode) {
  if (!HasScene(name)) throw std::runtime_error("scene is not registered: " + name);
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName_ = name;
  op->mode_ = mode;
  // Request order is also activation order (see RunActivations). The shared pointer kept here lets
  // the load go on if the caller drops its own.
  loads_.push_back(op);
  return op;
}

bool SceneManager::UnloadSceneAsync(const std::string& name) {
  if (!GetSceneByName(name)) return false;
  // Kept by name and looked up again at the end of the frame, when the scene may already be gone.
  // A repeated request is merged and still returns true.
  if (std::find(unloadQueue_.begin(), unloadQueue_.end(), name) == unloadQueue_.end()) {
    unloadQueue_.push_back(name);
  }
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (const auto& s : scenes_) {
    if (s.get() != persistent_ && s->name_ == name) return s.get();
  }
  return nullptr;
}

std::vector<Scene*> SceneManager::OpenScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) {
    if (s.get() != persistent_) out.push_back(s.get());
  }
  return out;
}

void SceneManager::MarkPersistent(SceneObject& object) {
  // The whole hierarchy moves: marking a child marks its root and everything below it.
  SceneObject& root = object.GetTransform().Root()->Object();
  Scene& target = PersistentScene();
  if (root.scene_ == &target) return;
  ++hierarchyVersion_;
  ++namingVersion_;
  // The old scene's list has to be edited before MoveToScene overwrites scene_, the only way to
  // reach it from here.
  auto& roots = root.scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
  target.roots_.push_back(&root);
  MoveToScene(root, target);
}

void SceneManager::MoveToScene(SceneObject& object, Scene& scene) {
  ++hierarchyVersion_;
  ++namingVersion_;
  object.scene_ = &scene;
  for (Transform* child : object.GetTransform().Children()) MoveToScene(child->Object(), scene);
}

// Handlers see the scene go in steps: onSceneUnloading with everything alive, then the destroy
// callbacks, then onSceneUnloaded with the objects dead but still in memory. The memory goes when
// the scope closes, or with an outer scope if one is open.
void SceneManager::UnloadNow(Scene& scene) {
  onSceneUnloading(scene);
  {
    // The objects' memory is held until the dispose hooks have run.
    DispatchScope scope(*this);
    DestroyCallbacks({&scene});
    scene.loaded_ = false;
    onSceneUnloaded(scene);
    DestroyCallbacks({&scene});  // objects that the dispose hooks made
    // With the scope open, FreeObjects only adds these to pendingFree_.
    const std::vector<SceneObject*> roots = scene.roots_;
    FreeObjects(roots);
  }
  if (activeScene_ == &scene) activeScene_ = nullptr;
  for (auto& op : loads_) {
    if (op->scene_ == &scene) op->scene_ = nullptr;
  }
  // The scene itself goes once its objects are freed (after an outer dispatch scope, if any).
  const auto it = std::find_if(scenes_.begin(), scenes_.end(),
                               [&](const auto& s) { return s.get() == &scene; });
  if (it != scenes_.end()) {
    // Objects waiting in pendingFree_ still point to their scene, so it is parked here rather than
    // deleted. At depth 0 the scope above has already freed them and the scene can go at once.
    retired_.push_back(std::move(*it));
    scenes_.erase(it);
    ++hierarchyVersion_;
  }
  if (dispatchDepth_ == 0) DropRetired();
  if (!activeScene_) {
    const auto open = OpenScenes();
    if (!open.empty()) activeScene_ = open.front();
  }
}

// A root whose life token is gone has had its callbacks, so each pass takes only the new ones. If
// an OnDestroy makes one object, pass 0 handles the original, pass 1 the new one, and pass 2 finds
// nothing and returns. The roots are copied first because callbacks may change the scene's list.
void SceneManager::DestroyCallbacks(const std::vector<Scene*>& scenes) {
  DispatchScope scope(*this);
  // Destroy callbacks may make new objects; they get theirs too, for a few rounds.
  for (int pass = 0; pass < 8; ++pass) {
    bool any = false;
    for (Scene* s : scenes) {
      std::vector<SceneObject*> roots;
      for (SceneObject* root : s->roots_) {
        if (root->life_) roots.push_back(root);  // destroy callbacks not delivered yet
      }
      if (roots.empty()) continue;
      any = true;
      for (SceneObject* root : roots) DestroyTree(*root);
    }
    if (!any) return;
  }
  for (Scene* s : scenes) {
    for (SceneObject* root : s->roots_) {
      if (root->life_) {
        log::Error("scene {}: destroy callbacks keep making objects; freeing them silently",
                   s->Name());
        break;
      }
    }
  }
}

void SceneManager::DropRetired() {
  while (!retired_.empty()) retired_.pop_back();
}

// ---------------------------------------------------------------- objects and lifecycle

SceneObject& SceneManager::NewObject(Scene& sceneIn, std::string name, Transform* parent) {
  // The parent's scene wins over the argument, so a hierarchy does not span two scenes.
  Scene& scene = parent ? parent->Object().GetScene() : sceneIn;
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, scene, std::move(name))));
  ++createdObjects_;
  ++hierarchyVersion_;
  SceneObject& object = *objects_.back();
  if (parent) {
    object.transform_.parent_ = parent;
    parent->Disturb();
    parent->children_.push_back(&object.transform_);
    object.activeInHierarchy_ = parent->Object().ActiveInHierarchy();
  } else {
    scene.roots_.push_back(&object);
  }
  return object;
}

SceneManager::Batch::Batch(SceneManager& manager) : manager_(&manager) {
  ++manager_->batchDepth_;
}

SceneManager::Batch::~Batch() {
  // Only the outermost batch flushes. A template instantiated by a scene builder takes the depth
  // from 2 to 1, and its components wait for the builder to finish.
  if (--manager_->batchDepth_ == 0) manager_->FlushQueued();
}

void SceneManager::FlushQueued() {
  DispatchScope scope(*this);
  // OnCreate/OnEnable may add more components; they run at once (no batch is open now).
  std::vector<Component*> queued;
  // Swapped out so that a callback which opens and closes its own batch flushes only what it
  // queued itself. RefreshLive looks at the current flags, so a component destroyed or deactivated
  // since it was queued is left alone.
  queued.swap(queued_);
  for (Component* c : queued) {
    c->queuedFlag_ = false;
    RefreshLive(*c);
  }
}

void SceneManager::EndDispatch() {
  if (!pendingFree_.empty()) {
    std::vector<SceneObject*> pending;
    pending.swap(pendingFree_);
    FreeObjects(pending);
  }
  // Scenes go after the objects, which still point to them.
  if (!retired_.empty()) DropRetired();
}

void SceneManager::ReportError(Component& component, const char* callback, const char* what) {
  log::Error("{} of {} on \"{}\" failed: {}", callback, TypeName(typeid(component)),
             component.object_->Name(), what);
}

// Runs one callback and logs what it throws, so the caller's loop goes on to the next component.
// CallStarted has its own try block instead, since one dispatch scope serves its whole pass.
template <class F>
void SceneManager::Guarded(Component& c, const char* name, F&& callback) {
  DispatchScope scope(*this);
  SceneScope running(*this, c.object_->scene_);
  try {
    callback();
  } catch (const std::exception& e) {
    ReportError(c, name, e.what());
  } catch (...) {
    ReportError(c, name, "unknown exception");
  }
}

void SceneManager::Call(Component& c, void (Component::*callback)(), const char* name) {
  Guarded(c, name, [&] { (c.*callback)(); });
}

// Walks by index up to the size at the start, since callbacks may append to the vector or null its
// slots. With slots A, B, C, if A disables B and enables D, slot 1 is now null and skipped, C
// still runs, and D at index 3 waits. Slots must not be compacted during a pass.
template <void (Component::*Callback)()>
void SceneManager::CallStarted(int list, const char* name) {
  // One scope for the pass: what a callback destroys at once is freed after the last one.
  DispatchScope scope(*this);
  // Components enabled meanwhile are appended: they wait for the next pass.
  const std::vector<Component*>& items = frameLists_[list].items;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = items[i];
    if (c == nullptr || !c->started_ || c->idle_) continue;
    SceneScope running(*this, c->object_->scene_);
    try {
      (c->*Callback)();
    } catch (const std::exception& e) {
      ReportError(*c, name, e.what());
    } catch (...) {
      ReportError(*c, name, "unknown exception");
    }
  }
}

template <class F>
void SceneManager::Broadcast(const char* name, F&& notice) {
  DispatchScope scope(*this);
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    // started_ is not asked for, so a component can get a focus or pause notice before its Start.
    if (c != nullptr && c->live_) Guarded(*c, name, [&] { notice(*c); });
  }
}

void SceneManager::OnComponentAdded(Component& component) {
  RefreshLive(component);
}

void SceneManager::RefreshActive(SceneObject& object, bool parentActive) {
  DispatchScope scope(*this);
  const bool active = parentActive && object.activeSelf_;
  // Only inactive-to-inactive stops here. Active-to-active still walks down, and RefreshLive does
  // nothing for a component already in its right state.
  if (active == object.activeInHierarchy_ && !active) return;  // nothing below changes either
  object.activeInHierarchy_ = active;
  // Components can be added while callbacks run; index loop over a growing vector.
  for (std::size_t i = 0; i < object.components_.size(); ++i) RefreshLive(*object.components_[i]);
  if (object.transform_.children_.empty()) return;
  // A callback may change the children list: walk a copy, in a buffer kept for this depth.
  if (refreshDepth_ == childLists_.size()) childLists_.emplace_back();
  std::vector<Transform*>& children = childLists_[refreshDepth_];
  children.assign(object.transform_.children_.begin(), object.transform_.children_.end());
  // Raises the depth for the loop below, so any RefreshActive reached from it, by recursion or
  // from a callback, fills another buffer than the one being walked.
  struct Deeper {
    std::size_t& depth;
    explicit Deeper(std::size_t& d) : depth(d) { ++depth; }
    ~Deeper() { --depth; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
  } deeper(refreshDepth_);
  for (Transform* child : children) {
    // A callback may have moved the child away or destroyed it meanwhile.
    if (child->parent_ != &object.transform_) continue;
    // Reads the flag again for each child instead of using the local copy, since a callback may
    // have deactivated this object in the meantime.
    RefreshActive(child->Object(), object.activeInHierarchy_);
  }
}

// Brings one component in line with its flags; calling it again without a change does nothing. A
// disabled component on an active object still gets OnCreate, but no OnEnable. An object queued
// for destruction counts as inactive, so nothing on it is woken any more.
void SceneManager::RefreshLive(Component& c) {
  if (c.destroyed_) return;
  DispatchScope scope(*this);
  SceneObject& object = *c.object_;
  auto active = [&] { return object.activeInHierarchy_ && !object.destroyRequested_; };
  // Only waking and enabling wait for the batch. Disabling falls through and happens at once, and
  // a component on an inactive object is not queued, as activating the object comes back here.
  if (batchDepth_ > 0 && active() && (!c.created_ || (c.enabled_ && !c.live_))) {
    if (!c.queuedFlag_) {
      c.queuedFlag_ = true;
      queued_.push_back(&c);
    }
    return;
  }
  if (active() && !c.created_) {
    Wake(c);
    if (c.destroyed_) return;
  }
  // OnCreate may have changed the flags; read them again.
  const bool shouldBeLive = active() && c.enabled_;
  if (shouldBeLive && !c.live_) {
    EnableLive(c);
  } else if (!shouldBeLive && c.live_) {
    DisableLive(c);
  }
}

void SceneManager::Wake(Component& c) {
  // Set before the call: if OnCreate changes a flag and re-enters RefreshLive, the component must
  // not be woken twice.
  c.created_ = true;
  Call(c, &Component::OnCreate, "OnCreate");
}

// The component is in its lists before OnEnable runs, so an OnEnable that disables it again finds
// slots to leave.
void SceneManager::EnableLive(Component& c) {
  c.live_ = true;
  c.updateSlot_ = static_cast<int>(live_.size());
  live_.push_back(&c);
  for (int k = 0; k < 3; ++k) {
    // Bit k stands for list k. A class overriding Update and PhysicsStep has the bits 1 and 4, so
    // it enters lists 0 and 2 and costs the AfterUpdate pass nothing.
    if ((c.frameCallbacks_ & (1 << k)) == 0) continue;
    auto& items = frameLists_[k].items;
    c.frameSlots_[k] = static_cast<int>(items.size());
    items.push_back(&c);
  }
  // Being disabled and enabled again before Start leaves the component in the queue, and
  // startQueued_ prevents a second entry.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
  Call(c, &Component::OnEnable, "OnEnable");
}

// Nulls the slots instead of erasing them: taking B out of A, B, C leaves C at index 2, so the
// other components' stored slots and a pass under way stay right. Slots of -1 are skipped, so a
// second call changes nothing.
void SceneManager::LeaveLists(Component& c) {
  if (c.updateSlot_ >= 0) {
    live_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
    c.updateSlot_ = -1;
    ++liveNulls_;
  }
  for (int k = 0; k < 3; ++k) {
    if (c.frameSlots_[k] < 0) continue;
    frameLists_[k].items[static_cast<std::size_t>(c.frameSlots_[k])] = nullptr;
    c.frameSlots_[k] = -1;
    ++frameLists_[k].nulls;
  }
}

void SceneManager::DisableLive(Component& c) {
  // State is settled before the callback: OnDisable sees IsActiveAndEnabled() false, and enabling
  // the component from inside it gives a fresh slot at the end of the lists.
  c.live_ = false;
  LeaveLists(c);
  Call(c, &Component::OnDisable, "OnDisable");
}

void SceneManager::MarkDestroyed(Component& c) {
  // Set first, so RefreshLive and Destroy ignore the component from here on, including calls made
  // by its own OnDestroy. A component that was never woken gets no OnDestroy.
  c.destroyed_ = true;
  ++componentVersion_;
  c.life_.reset();  // references turn dead now
  if (c.created_) Call(c, &Component::OnDestroy, "OnDestroy");
}

void SceneManager::RunStarts() {
  // Keeps the components in the local batch in memory; FreeObjects prunes pendingStart_ but cannot
  // see this copy.
  DispatchScope scope(*this);
  // The batch and the queue swap buffers, so both keep their capacity.
  std::vector<Component*> batch;
  batch.swap(startBatch_);
  while (!pendingStart_.empty()) {
    // A Start that enables other components refills pendingStart_, and the loop repeats until it
    // is empty, so those start within this same call.
    batch.clear();
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (c->destroyed_ || c->started_) continue;
      if (!c->live_) continue;  // starts when it is next enabled
      c->started_ = true;
      Call(*c, &Component::Start, "Start");
    }
  }
  batch.clear();
  startBatch_.swap(batch);
}

void SceneManager::RunUpdates() {
  CallStarted<&Component::Update>(kUpdateList, "Update");
}

void SceneManager::RunAfterUpdates() {
  CallStarted<&Component::AfterUpdate>(kAfterUpdateList, "AfterUpdate");
}

void SceneManager::RunPhysicsSteps() {
  CallStarted<&Component::PhysicsStep>(kPhysicsStepList, "PhysicsStep");
}

void SceneManager::BroadcastFocus(bool hasFocus) {
  Broadcast("OnFocusChanged", [hasFocus](Component& c) { c.OnFocusChanged(hasFocus); });
}

void SceneManager::BroadcastPause(bool paused) {
  Broadcast("OnPauseChanged", [paused](Component& c) { c.OnPauseChanged(paused); });
}

std::size_t SceneManager::LiveComponentCount() const {
  return live_.size() - liveNulls_;
}

void SceneManager::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  // Queued before the flag is set: if push_back throws, the object can still be destroyed later.
  destroyQueue_.push_back(&object);
  object.destroyRequested_ = true;
  ++hierarchyVersion_;
}

void SceneManager::Destroy(Component& component) {
  if (component.destroyed_ || component.destroyQueued_) return;
  component.destroyQueued_ = true;
  componentDestroyQueue_.push_back(&component);
}

void SceneManager::DestroyImmediate(SceneObject& object) {
  if (object.freed_) return;
  DestroyAndFree({&object});
}

void SceneManager::DestroyAndFree(const std::vector<SceneObject*>& tops) {
  {
    DispatchScope scope(*this);
    for (SceneObject* o : tops) DestroyTree(*o);
    destroyedObjects_ += tops.size();
    // Freed when the scope ends (or later, when an outer one does).
    pendingFree_.insert(pendingFree_.end(), tops.begin(), tops.end());
  }
}

void SceneManager::DestroyTree(SceneObject& object) {
  DispatchScope scope(*this);
  object.destroyRequested_ = true;
  ++hierarchyVersion_;
  // Disable first (parent before children), then destroy callbacks.
  std::vector<SceneObject*> tree;
  // An explicit stack gives depth-first order, with children pushed in reverse so that the first
  // sibling is popped first. For A with children B and C, and D under B, the tree comes out as A,
  // B, D, C.
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    const auto& children = o->transform_.children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(&(*it)->Object());
  }
  for (SceneObject* o : tree) {
    o->destroyRequested_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.live_) DisableLive(c);
    }
  }
  // A second loop, so every live component of the tree has had its OnDisable before the first
  // OnDestroy runs.
  for (SceneObject* o : tree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.destroyed_) MarkDestroyed(c);
    }
    // Reset after the components' OnDestroy, in which a Ref to their own object is therefore still
    // alive.
    o->life_.reset();
  }
}

// Each call sweeps the whole of objects_ once, so pass all the tops together rather than one by
// one. Duplicates and tops that lie inside one another are fine, as freed_ stops the second visit.
void SceneManager::FreeObjects(const std::vector<SceneObject*>& tops) {
  if (dispatchDepth_ > 0) {
    pendingFree_.insert(pendingFree_.end(), tops.begin(), tops.end());
    return;
  }
  // Mark every object of the subtrees, then release them in one sweep.
  ++hierarchyVersion_;
  std::vector<SceneObject*> stack;
  for (SceneObject* top : tops) {
    if (top->freed_) continue;
    stack.push_back(top);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (o->freed_) continue;
      o->freed_ = true;
      for (Transform* child : o->transform_.children_) stack.push_back(&child->Object());
    }
  }
  for (SceneObject* top : tops) {
    Transform* parent = top->transform_.parent_;
    // Needs the marking above to be complete: only a top whose parent stays, or that has none, is
    // unlinked. With a child listed before its parent, the parent's mark would otherwise not be
    // there yet.
    if (parent == nullptr || !parent->Object().freed_) top->transform_.Detach();
  }
  std::size_t freedCount = 0;
  for (const auto& o : objects_) {
    if (!o->freed_) continue;
    ++freedCount;
    o->life_.reset();
    for (auto& c : o->components_) {
      if (c->live_) {  // no callbacks any more: the object is gone
        c->live_ = false;
        LeaveLists(*c);
      }
      c->destroyed_ = true;
      c->life_.reset();
    }
    ++componentVersion_;
  }
  if (freedCount == 0) return;
  // Reads through the component to its object, so the queues are pruned before objects_ is, on the
  // last line, which deletes both.
  auto gone = [](Component* c) { return c->object_->freed_; };
  std::erase_if(queued_, gone);
  std::erase_if(pendingStart_, gone);
  std::erase_if(componentDestroyQueue_, gone);
  std::erase_if(destroyQueue_, [](SceneObject* o) { return o->freed_; });
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->freed_; });
}

void SceneManager::ProcessEndOfFrame() {
  // Components destroyed on their own.
  while (!componentDestroyQueue_.empty()) {
    std::vector<Component*> queue;
    queue.swap(componentDestroyQueue_);
    for (Component* c : queue) {
      if (c->destroyed_) continue;
      // The scope keeps the object's memory while the component goes.
      DispatchScope scope(*this);
      if (c->live_) DisableLive(*c);
      if (!c->destroyed_) MarkDestroyed(*c);
      auto& list = c->object_->components_;
      // These queues hold raw pointers, so the component leaves them before the last erase, from
      // its object's list, deletes it.
      std::erase_if(pendingStart_, [&](Component* p) { return p == c; });
      std::erase_if(queued_, [&](Component* p) { return p == c; });
      std::erase_if(componentDestroyQueue_, [&](Component* p) { return p == c; });
      std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
  // Objects, including those destroyed by destroy callbacks.
  while (!destroyQueue_.empty()) {
    std::vector<SceneObject*> queue;
    queue.swap(destroyQueue_);
    // Skip objects whose ancestor is also queued: the ancestor takes them along.
    std::vector<SceneObject*> tops;
    for (SceneObject* o : queue) {
      bool covered = false;
      // With a child and its parent both queued, only the parent becomes a top. DestroyTree then
      // reaches the child in hierarchy order, and destroyedObjects_ counts the pair once.
      for (Transform* t = o->transform_.parent_; t != nullptr && !covered; t = t->parent_) {
        covered = std::find(queue.begin(), queue.end(), &t->Object()) != queue.end();
      }
      if (!covered) tops.push_back(o);
    }
    DestroyAndFree(tops);
  }
  // Scene unloads.
  std::vector<std::string> unloads;
  // Unloads come before loads, so unloading and loading the same name in one frame replaces the
  // scene.
  unloads.swap(unloadQueue_);
  for (const std::string& name : unloads) {
    if (Scene* s = GetSceneByName(name)) UnloadNow(*s);
  }
  // Loads requested during the frame.
  std::vector<std::pair<std::string, LoadSceneMode>> pending;
  // Taken out first: a load that LoadScene defers while these run goes to the emptied list and
  // waits for the next frame.
  pending.swap(pendingLoads_);
  for (const auto& [name, mode] : pending) {
    try {
      LoadNow(name, mode);
    } catch (const std::exception& e) {
      log::Error("loading scene {} failed: {}", name, e.what());
    }
  }
  RunActivations();
  // Compact the lists when they are mostly holes.
  if (liveNulls_ > 64 && liveNulls_ * 2 > live_.size()) {
    // Indices shift, so every stored slot is rewritten. With 100 slots, 64 holes are left alone
    // and 65 trigger this.
    std::erase(live_, nullptr);
    for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->updateSlot_ = static_cast<int>(i);
    liveNulls_ = 0;
  }
  for (int k = 0; k < 3; ++k) {
    FrameList& list = frameLists_[k];
    if (list.nulls <= 64 || list.nulls * 2 <= list.items.size()) continue;
    std::erase(list.items, nullptr);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      list.items[i]->frameSlots_[k] = static_cast<int>(i);
    }
    list.nulls = 0;
  }
}

void SceneManager::RunActivations() {
  // A copy, because activating a scene runs callbacks that may request more loads; those are first
  // looked at in the next frame.
  const std::vector<std::shared_ptr<SceneLoadOperation>> loads = loads_;
  bool heldBack = false;  // an earlier load waits: later ones wait behind it
  for (const auto& op : loads) {
    if (op->done_) continue;
    // With backgroundLoadFrames_ at 3, progress reads 0.3, 0.6 and 0.9 on the first three calls,
    // and the fourth may activate the scene.
    if (op->framesLoaded_ < backgroundLoadFrames_) {
      ++op->framesLoaded_;
      // Exactly 0.9 on the last loading frame (the product may round below it).
      op->progress_ = op->framesLoaded_ >= backgroundLoadFrames_
                          ? 0.9f
                          : 0.9f * static_cast<float>(op->framesLoaded_) /
                                static_cast<float>(std::max(backgroundLoadFrames_, 1));
      heldBack = true;
      continue;
    }
    op->progress_ = 0.9f;
    // A load whose allowActivation_ is false also blocks those requested after it; they go on
    // loading and then stay at 0.9.
    if (heldBack || !op->allowActivation_) {
      heldBack = true;
      continue;
    }
    try {
      op->scene_ = &LoadNow(op->sceneName_, op->mode_);
      op->progress_ = 1.0f;
    } catch (const std::exception& e) {
      // A failed load finishes too, without a scene and with its progress left at 0.9, and does
      // not hold back the ones behind it.
      op->error_ = e.what();
      log::Error("loading scene {} failed: {}", op->sceneName_, op->error_);
    }
    op->done_ = true;
  }
  std::erase_if(loads_, [](const auto& op) { return op->done_; });
}

// Delivers every callback but leaves the objects in memory, so Engine::Shutdown can raise
// onShutdown before Shutdown frees them. The scenes go to DestroyCallbacks together, so an object
// that one scene's callback makes in another is caught by a later pass.
void SceneManager::BeginShutdown() {
  if (shutdownBegun_) return;
  shutdownBegun_ = true;
  std::vector<Scene*> all;
  for (const auto& s : scenes_) all.push_back(s.get());
  for (Scene* s : all) onSceneUnloading(*s);
  // Destroy callbacks of every object first (they may still reach other scenes' objects).
  DestroyCallbacks(all);
  for (Scene* s : all) s->loaded_ = false;
  for (auto it = all.rbegin(); it != all.rend(); ++it) onSceneUnloaded(**it);
  DestroyCallbacks(all);  // objects that the dispose hooks made
}

void SceneManager::Shutdown() {
  BeginShutdown();
  for (const auto& s : scenes_) {
    const std::vector<SceneObject*> roots = s->roots_;
    FreeObjects(roots);
  }
  while (!scenes_.empty()) scenes_.pop_back();  // the last opened goes first
  DropRetired();
  // The lists cleared below hold raw pointers to objects or components, so they are emptied along
  // with their owner.
  objects_.clear();
  live_.clear();
  liveNulls_ = 0;
  for (FrameList& list : frameLists_) list = {};
  pendingStart_.clear();
  queued_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  loads_.clear();
  pendingLoads_.clear();
  unloadQueue_.clear();
  pendingFree_.clear();
  persistent_ = nullptr;
  activeScene_ = nullptr;
  runningScene_ = nullptr;
  // Lets the manager be used again: a scene made after this gets its callbacks from the next
  // Shutdown, at the latest the destructor's.
  shutdownBegun_ = false;
}

}  // namespace engine
