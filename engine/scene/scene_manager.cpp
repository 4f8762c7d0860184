#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
}

SceneManager::SceneManager(Engine& engine) : engine_(&engine) {}

SceneManager::~SceneManager() {
  Shutdown();
}

// ---------------------------------------------------------------- registry and loading

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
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
  return *scenes_.back();
}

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
  ++buildDepth_;
  try {
    {
      Batch batch(*this);
      entry->second(scene);
      onSceneComposing(scene);
    }
    scene.loaded_ = true;
    if (!activeScene_) activeScene_ = &scene;
    onSceneActivated(scene);
  } catch (...) {
    --buildDepth_;
    throw;
  }
  --buildDepth_;
  return scene;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!HasScene(name)) throw std::runtime_error("scene is not registered: " + name);
  if (inFrame_ || buildDepth_ > 0) {
    pendingLoads_.emplace_back(name, mode);
    return nullptr;
  }
  return &LoadNow(name, mode);
}

Scene& SceneManager::LoadNow(const std::string& name, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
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
  loads_.push_back(op);
  return op;
}

bool SceneManager::UnloadSceneAsync(const std::string& name) {
  if (!GetSceneByName(name)) return false;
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
  SceneObject& root = object.GetTransform().Root()->Object();
  Scene& target = PersistentScene();
  if (root.scene_ == &target) return;
  auto& roots = root.scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
  target.roots_.push_back(&root);
  MoveToScene(root, target);
}

void SceneManager::MoveToScene(SceneObject& object, Scene& scene) {
  object.scene_ = &scene;
  for (Transform* child : object.GetTransform().Children()) MoveToScene(child->Object(), scene);
}

void SceneManager::UnloadNow(Scene& scene) {
  const std::vector<SceneObject*> roots = scene.roots_;
  for (SceneObject* root : roots) DestroyTree(*root);
  for (SceneObject* root : roots) FreeObject(*root);
  scene.loaded_ = false;
  onSceneUnloaded(scene);
  if (activeScene_ == &scene) activeScene_ = nullptr;
  for (auto& op : loads_) {
    if (op->scene_ == &scene) op->scene_ = nullptr;
  }
  std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
  if (!activeScene_) {
    const auto open = OpenScenes();
    if (!open.empty()) activeScene_ = open.front();
  }
}

// ---------------------------------------------------------------- objects and lifecycle

SceneObject& SceneManager::NewObject(Scene& sceneIn, std::string name, Transform* parent) {
  Scene& scene = parent ? parent->Object().GetScene() : sceneIn;
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, scene, std::move(name))));
  SceneObject& object = *objects_.back();
  if (parent) {
    object.transform_.parent_ = parent;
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
  if (--manager_->batchDepth_ == 0) manager_->FlushQueued();
}

void SceneManager::FlushQueued() {
  // Awake/OnEnable may add more components; they run at once (no batch is open now).
  std::vector<Component*> queued;
  queued.swap(queued_);
  for (Component* c : queued) {
    c->queuedFlag_ = false;
    RefreshLive(*c);
  }
}

void SceneManager::OnComponentAdded(Component& component) {
  RefreshLive(component);
}

void SceneManager::RefreshActive(SceneObject& object, bool parentActive) {
  const bool active = parentActive && object.activeSelf_;
  if (active == object.activeInHierarchy_) {
    if (!active) return;  // nothing below changes either
  }
  object.activeInHierarchy_ = active;
  // Components can be added while callbacks run; index loop over a growing vector.
  for (std::size_t i = 0; i < object.components_.size(); ++i) RefreshLive(*object.components_[i]);
  const std::vector<Transform*> children = object.transform_.children_;
  for (Transform* child : children) RefreshActive(child->Object(), active);
}

void SceneManager::RefreshLive(Component& c) {
  if (c.destroyed_) return;
  SceneObject& object = *c.object_;
  const bool active = object.activeInHierarchy_ && !object.destroyRequested_;
  const bool shouldBeLive = active && c.enabled_;
  if (batchDepth_ > 0 && active && (!c.awoken_ || (shouldBeLive && !c.live_))) {
    if (!c.queuedFlag_) {
      c.queuedFlag_ = true;
      queued_.push_back(&c);
    }
    return;
  }
  if (active && !c.awoken_) Wake(c);
  if (c.destroyed_) return;
  if (shouldBeLive && !c.live_ && c.enabled_ && object.activeInHierarchy_) {
    EnableLive(c);
  } else if (!shouldBeLive && c.live_) {
    DisableLive(c);
  }
}

void SceneManager::Wake(Component& c) {
  c.awoken_ = true;
  c.Awake();
}

void SceneManager::EnableLive(Component& c) {
  c.live_ = true;
  c.updateSlot_ = static_cast<int>(live_.size());
  live_.push_back(&c);
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
  c.OnEnable();
}

void SceneManager::DisableLive(Component& c) {
  c.live_ = false;
  if (c.updateSlot_ >= 0) {
    live_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
    c.updateSlot_ = -1;
    ++liveNulls_;
  }
  c.OnDisable();
}

void SceneManager::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (c->destroyed_ || c->started_) continue;
      if (!c->live_) continue;  // starts when it is next enabled
      c->started_ = true;
      c->Start();
    }
  }
}

void SceneManager::RunUpdates() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c != nullptr && c->started_) c->Update();
  }
}

void SceneManager::RunLateUpdates() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c != nullptr && c->started_) c->LateUpdate();
  }
}

void SceneManager::RunFixedUpdates() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c != nullptr && c->started_) c->FixedUpdate();
  }
}

void SceneManager::BroadcastFocus(bool hasFocus) {
  const std::vector<Component*> snapshot = live_;
  for (Component* c : snapshot) {
    if (c != nullptr && c->live_) c->OnApplicationFocus(hasFocus);
  }
}

void SceneManager::BroadcastPause(bool paused) {
  const std::vector<Component*> snapshot = live_;
  for (Component* c : snapshot) {
    if (c != nullptr && c->live_) c->OnApplicationPause(paused);
  }
}

std::size_t SceneManager::LiveComponentCount() const {
  return live_.size() - liveNulls_;
}

void SceneManager::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  destroyQueue_.push_back(&object);
  object.destroyRequested_ = true;
}

void SceneManager::Destroy(Component& component) {
  if (component.destroyed_ || component.destroyQueued_) return;
  component.destroyQueued_ = true;
  componentDestroyQueue_.push_back(&component);
}

void SceneManager::DestroyImmediate(SceneObject& object) {
  object.destroyRequested_ = true;
  DestroyTree(object);
  FreeObject(object);
}

void SceneManager::DestroyTree(SceneObject& object) {
  object.destroyRequested_ = true;
  // Disable first (parent before children), then destroy callbacks.
  std::vector<SceneObject*> tree;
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
  for (SceneObject* o : tree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      c.destroyed_ = true;
      if (c.awoken_) c.OnDestroy();
    }
  }
}

void SceneManager::FreeObject(SceneObject& object) {
  object.transform_.Detach();
  // Collect the subtree, then release it.
  std::vector<SceneObject*> tree;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    for (Transform* child : o->transform_.children_) stack.push_back(&child->Object());
  }
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->live_) DisableLive(*c);
      c->destroyed_ = true;
    }
  }
  std::erase_if(queued_, [&](Component* c) {
    return std::find(tree.begin(), tree.end(), c->object_) != tree.end();
  });
  std::erase_if(pendingStart_, [&](Component* c) {
    return std::find(tree.begin(), tree.end(), c->object_) != tree.end();
  });
  std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) {
    return std::find(tree.begin(), tree.end(), o.get()) != tree.end();
  });
}

void SceneManager::ProcessEndOfFrame() {
  // Components destroyed on their own.
  while (!componentDestroyQueue_.empty()) {
    std::vector<Component*> queue;
    queue.swap(componentDestroyQueue_);
    for (Component* c : queue) {
      if (c->destroyed_) continue;
      if (c->live_) DisableLive(*c);
      c->destroyed_ = true;
      if (c->awoken_) c->OnDestroy();
      auto& list = c->object_->components_;
      std::erase_if(pendingStart_, [&](Component* p) { return p == c; });
      std::erase_if(queued_, [&](Component* p) { return p == c; });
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
      for (Transform* t = o->transform_.parent_; t != nullptr; t = t->parent_) {
        if (std::find(queue.begin(), queue.end(), &t->Object()) != queue.end()) covered = true;
      }
      if (!covered) tops.push_back(o);
    }
    for (SceneObject* o : tops) DestroyTree(*o);
    for (SceneObject* o : tops) FreeObject(*o);
  }
  // Scene unloads.
  std::vector<std::string> unloads;
  unloads.swap(unloadQueue_);
  for (const std::string& name : unloads) {
    if (Scene* s = GetSceneByName(name)) UnloadNow(*s);
  }
  // Loads requested during the frame.
  std::vector<std::pair<std::string, LoadSceneMode>> pending;
  pending.swap(pendingLoads_);
  for (const auto& [name, mode] : pending) LoadNow(name, mode);
  // Background loads.
  std::vector<std::shared_ptr<SceneLoadOperation>> loads = loads_;
  for (const auto& op : loads) {
    if (op->done_) continue;
    if (op->framesLoaded_ < backgroundLoadFrames_) {
      ++op->framesLoaded_;
      // Exactly 0.9 on the last loading frame (the product may round below it).
      op->progress_ = op->framesLoaded_ >= backgroundLoadFrames_
                          ? 0.9f
                          : 0.9f * static_cast<float>(op->framesLoaded_) /
                                static_cast<float>(std::max(backgroundLoadFrames_, 1));
      continue;
    }
    op->progress_ = 0.9f;
    if (!op->allowActivation_) continue;
    op->scene_ = &LoadNow(op->sceneName_, op->mode_);
    op->progress_ = 1.0f;
    op->done_ = true;
  }
  std::erase_if(loads_, [](const auto& op) { return op->done_; });
  // Compact the update list when it is mostly holes.
  if (liveNulls_ > 64 && liveNulls_ * 2 > live_.size()) {
    std::erase(live_, nullptr);
    for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->updateSlot_ = static_cast<int>(i);
    liveNulls_ = 0;
  }
}

void SceneManager::Shutdown() {
  std::vector<Scene*> all;
  for (const auto& s : scenes_) all.push_back(s.get());
  for (Scene* s : all) {
    const std::vector<SceneObject*> roots = s->roots_;
    for (SceneObject* root : roots) DestroyTree(*root);
  }
  for (Scene* s : all) {
    const std::vector<SceneObject*> roots = s->roots_;
    for (SceneObject* root : roots) FreeObject(*root);
    s->loaded_ = false;
  }
  for (Scene* s : all) onSceneUnloaded(*s);
  scenes_.clear();
  objects_.clear();
  live_.clear();
  liveNulls_ = 0;
  pendingStart_.clear();
  queued_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  loads_.clear();
  pendingLoads_.clear();
  unloadQueue_.clear();
  persistent_ = nullptr;
  activeScene_ = nullptr;
}

}  // namespace engine
