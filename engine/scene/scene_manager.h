#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load. The scene is "loaded in the background" over a
// few frames; progress stops at 0.9 while activation is not allowed. Once allowed, the
// scene is built, composed and activated at the end of a following frame, and IsDone turns
// true (progress 1). Loads activate in the order they were started: a load that is held
// back holds back the loads started after it (they still reach 0.9).
// When building or composing the scene fails, the load is done with no scene, progress
// stays at 0.9, and Error() says why (it is also logged).
class SceneLoadOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  const std::string& SceneName() const { return sceneName_; }
  LoadSceneMode Mode() const { return mode_; }
  Scene* LoadedScene() const { return scene_; }
  const std::string& Error() const { return error_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  float progress_ = 0.0f;
  int framesLoaded_ = 0;
  bool allowActivation_ = true;
  bool done_ = false;
  Scene* scene_ = nullptr;
  std::string error_;
};

// Owns the open scenes and every scene object, and runs the component lifecycle.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  Engine& GetEngine() const { return *engine_; }

  // --- scene registry and loading ---
  // Registers a scene builder by name; the first registered scene is the one opened first.
  void RegisterScene(const std::string& name, Builder builder);
  bool HasScene(const std::string& name) const;
  const std::string& FirstSceneName() const;

  // Loads without background work. Single mode unloads every open scene first (objects
  // marked to survive scene changes stay). Called outside a frame it loads at once and returns
  // the scene, or throws what stopped the build or the composition (the half-made scene is
  // removed without waking any of its components). Called during a frame, from a component
  // callback or while a scene is being built, it loads at the end of the frame and returns
  // nullptr; a failure then is logged. Throws std::runtime_error for an unknown name.
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Set by the engine loop while a frame runs.
  void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
  // Starts a background load; see SceneLoadOperation. Throws for an unknown name.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
  // Unloads at the end of the frame. Returns false when no such scene is open.
  bool UnloadSceneAsync(const std::string& name);
  // Number of frames a background load takes before it reaches 0.9 (default 2).
  void SetBackgroundLoadFrames(int frames) { backgroundLoadFrames_ = frames; }

  Scene* GetSceneByName(const std::string& name) const;
  std::vector<Scene*> OpenScenes() const;
  // The scene new objects of the engine go to: the first scene loaded, or the single-mode
  // load's scene, unless set.
  Scene* ActiveScene() const { return activeScene_; }
  void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
  // The scene that holds objects surviving scene changes.
  Scene& PersistentScene();
  // Moves a root object (and its children) into the persistent scene.
  void MarkPersistent(SceneObject& object);

  // Raised after a scene's builder ran, inside its lifecycle batch: the dependency-injection
  // module composes the scene's container here, before any component of it is awoken.
  Event<Scene&> onSceneComposing;
  // Raised after a scene's components were awoken and enabled (initialise hooks run here).
  Event<Scene&> onSceneActivated;
  // Raised when a scene starts to unload, before any of its objects is destroyed (the flows
  // its code started are cancelled here).
  Event<Scene&> onSceneUnloading;
  // Raised after the destroy callbacks of a scene's objects, while their memory is still held
  // (containers are disposed here, so dispose hooks may still unsubscribe from scene
  // components); the objects, then the scene's extensions, are freed afterwards.
  Event<Scene&> onSceneUnloaded;

  // --- lifecycle ---
  // While a batch is open, OnCreate/OnEnable of newly added or activated components are queued;
  // they run in order when the outermost batch closes. Builders run inside one.
  class Batch {
   public:
    explicit Batch(SceneManager& manager);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SceneManager* manager_;
  };

  // Deferred destruction at the end of the frame (children too). References to the object
  // and its components turn dead when their destroy callbacks have run.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Immediate destruction: callbacks now, references dead at once. Called from a component
  // callback, the memory is released after the callback returns.
  void DestroyImmediate(SceneObject& object);

  // Frame phases, called by the engine loop.
  void RunStarts();
  void RunUpdates();
  void RunAfterUpdates();
  void RunPhysicsSteps();
  void ProcessEndOfFrame();  // destroys, unloads, background loads
  void BroadcastFocus(bool hasFocus);
  void BroadcastPause(bool paused);
  // Raises onSceneUnloading for every scene, destroys every object (destroy callbacks, scene by
  // scene, persistent objects too), then raises onSceneUnloaded for every scene, the last
  // opened first, then frees the objects and drops the scenes. BeginShutdown does the part
  // before the frees (the engine disposes its project container in between); Shutdown does
  // what is left. Not to be called from a component callback.
  void BeginShutdown();
  void Shutdown();

  // The scene whose code runs now: set while a component callback or a pointer handler of one
  // of its components runs, while one of its container hooks runs, and while a flow started
  // there is resumed. Flows started meanwhile belong to that scene. Null outside.
  Scene* RunningScene() const { return runningScene_; }
  void SetRunningScene(Scene* scene) { runningScene_ = scene; }
  class SceneScope {
   public:
    SceneScope(SceneManager& manager, Scene* scene)
        : manager_(&manager), saved_(manager.runningScene_) {
      manager.runningScene_ = scene;
    }
    ~SceneScope() { manager_->runningScene_ = saved_; }
    SceneScope(const SceneScope&) = delete;
    SceneScope& operator=(const SceneScope&) = delete;

   private:
    SceneManager* manager_;
    Scene* saved_;
  };

  // Counts work that calls into components or game code. Memory of objects destroyed
  // meanwhile (even by DestroyImmediate) is released when the outermost scope ends, so no
  // iteration sees a freed object. The engine holds one over every stage of a frame.
  class DispatchScope {
   public:
    explicit DispatchScope(SceneManager& manager) : manager_(&manager) {
      ++manager_->dispatchDepth_;
    }
    ~DispatchScope() {
      if (--manager_->dispatchDepth_ == 0) manager_->EndDispatch();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    SceneManager* manager_;
  };

  std::size_t LiveComponentCount() const;
  // Objects made and objects destroyed (with their children) since the manager was made.
  std::uint64_t CreatedObjectCount() const { return createdObjects_; }
  std::uint64_t DestroyedObjectCount() const { return destroyedObjects_; }
  // Changes whenever what a walk of the open scenes meets may change other than activity:
  // an object made, destroyed (or asked to be), renamed, given another layer, parent, sibling
  // place or scene, or a scene opened or closed. Caches of lookups by name or layer compare it.
  std::uint64_t HierarchyVersion() const { return hierarchyVersion_; }
  // Changes whenever an object that exists may be met by such a walk where it was not, or
  // under another name: renamed, given another parent, sibling place or scene, or a scene
  // opened. Not for objects made (see ForEachNewestObject) or destroyed.
  std::uint64_t NamingVersion() const { return namingVersion_; }
  // Changes whenever an object is given another layer.
  std::uint64_t LayerVersion() const { return layerVersion_; }
  // Changes whenever a component is added to an object or marked destroyed: with
  // HierarchyVersion, a cache of component lookups (Attached, AttachedInParent with inactive
  // ones included) knows when a lookup could answer differently.
  std::uint64_t ComponentVersion() const { return componentVersion_; }
  // Calls `f(object)` for the `count` objects made last that are still in memory, newest
  // first (fewer when some of them were freed). With CreatedObjectCount, it tells what was made
  // since a given moment.
  template <class F>
  void ForEachNewestObject(std::uint64_t count, F&& f) const {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, objects_.size()));
    for (std::size_t i = 0; i < n; ++i) f(*objects_[objects_.size() - 1 - i]);
  }
  // Live components whose class overrides Update (for tests and benches).
  std::size_t UpdatingComponentCount() const {
    return frameLists_[kUpdateList].items.size() - frameLists_[kUpdateList].nulls;
  }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Transform;
  friend class Component;

  Scene& CreateScene(const std::string& name);
  Scene& BuildScene(const std::string& name);
  Scene& LoadNow(const std::string& name, LoadSceneMode mode);
  void UnloadNow(Scene& scene);
  SceneObject& NewObject(Scene& scene, std::string name, Transform* parent);
  void OnComponentAdded(Component& component);
  void RefreshActive(SceneObject& object, bool parentActive);
  void RefreshLive(Component& component);
  void Wake(Component& component);
  void EnableLive(Component& component);
  void DisableLive(Component& component);
  void LeaveLists(Component& component);
  void MarkDestroyed(Component& component);
  void DestroyTree(SceneObject& object);
  void DestroyAndFree(const std::vector<SceneObject*>& tops);
  void FreeObjects(const std::vector<SceneObject*>& tops);
  void DestroyCallbacks(const std::vector<Scene*>& scenes);
  void DropRetired();
  void FlushQueued();
  void MoveToScene(SceneObject& object, Scene& scene);
  void RunActivations();
  bool Busy() const { return inFrame_ || buildDepth_ > 0 || dispatchDepth_ > 0; }

  // Calls a component's callback; an exception is logged and does not stop the others.
  template <class F>
  void Guarded(Component& component, const char* name, F&& callback);
  void Call(Component& component, void (Component::*callback)(), const char* name);
  // Calls the callback of every live component of the list that has started, in enable
  // order.
  template <void (Component::*Callback)()>
  void CallStarted(int list, const char* name);
  // The outermost dispatch scope ended: frees what was destroyed meanwhile.
  void EndDispatch();
  // Gives a notice to every live component, in enable order.
  template <class F>
  void Broadcast(const char* name, F&& notice);
  void ReportError(Component& component, const char* callback, const char* what);

  Engine* engine_;
  std::vector<std::pair<std::string, Builder>> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* persistent_ = nullptr;
  Scene* activeScene_ = nullptr;
  int nextHandle_ = 1;
  int backgroundLoadFrames_ = 2;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> live_;  // enabled and active, in enable order; may hold nulls
  // The live components whose class overrides Update, AfterUpdate, PhysicsStep (bits 1, 2, 4
  // of FrameCallbacks), each in enable order; may hold nulls.
  struct FrameList {
    std::vector<Component*> items;
    std::size_t nulls = 0;
  };
  static constexpr int kUpdateList = 0;
  static constexpr int kAfterUpdateList = 1;
  static constexpr int kPhysicsStepList = 2;
  FrameList frameLists_[3];
  std::vector<Component*> pendingStart_;
  int batchDepth_ = 0;
  std::vector<Component*> queued_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::string> unloadQueue_;
  std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
  bool inFrame_ = false;
  int buildDepth_ = 0;
  std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads_;
  std::size_t liveNulls_ = 0;
  int dispatchDepth_ = 0;
  std::vector<SceneObject*> pendingFree_;
  std::vector<std::unique_ptr<Scene>> retired_;  // unloaded, dropped after their objects
  // Copies of the children lists that RefreshActive walks, one per depth (kept buffers).
  std::deque<std::vector<Transform*>> childLists_;
  std::size_t refreshDepth_ = 0;
  std::vector<Component*> startBatch_;  // kept buffer of RunStarts
  std::uint64_t createdObjects_ = 0;
  std::uint64_t destroyedObjects_ = 0;
  std::uint64_t hierarchyVersion_ = 0;
  std::uint64_t namingVersion_ = 0;
  std::uint64_t layerVersion_ = 0;
  std::uint64_t componentVersion_ = 0;
  Scene* runningScene_ = nullptr;
  bool shutdownBegun_ = false;
};

}  // namespace engine
