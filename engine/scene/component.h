#pragma once

#include "engine/scene/ref.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;

// Base of everything attached to a scene object. The engine calls, in this order:
//   OnCreate      once, when the component exists and its object is first active in the hierarchy
//              (also when the component itself is disabled)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, before its first PhysicsStep or Update (see FrameStage for when)
//   PhysicsStep          every physics step while enabled and active
//   Update, AfterUpdate   every frame while enabled and active
//   OnDisable  each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy  once, when its object or the component is destroyed (only if it was awoken)
// Focus and pause notices reach every component that is enabled and active at the time.
// Inside a lifecycle batch (a scene being built, a template being instantiated) OnCreate and
// OnEnable wait until the batch closes, so the container injects first.
// An exception thrown by a callback is logged with the component's type and object name;
// the other components still get theirs.
// Trigger and pointer callbacks come through the interfaces of the physics and input modules.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return live_; }
  bool Created() const { return created_; }

  template <class T>
  T* Attached() const;

  const LifeToken& Life() const { return life_; }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void AfterUpdate() {}
  virtual void PhysicsStep() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnFocusChanged(bool /*hasFocus*/) {}
  virtual void OnPauseChanged(bool /*paused*/) {}

 private:
  friend class SceneManager;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  LifeToken life_ = MakeLifeToken();
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;       // enabled and active in hierarchy, OnEnable delivered
  bool destroyed_ = false;  // destroy callbacks delivered (or under way)
  bool destroyQueued_ = false;
  bool queuedFlag_ = false;  // waiting in a lifecycle batch
  bool startQueued_ = false;
  int updateSlot_ = -1;  // index in the manager's update list
};

}  // namespace engine
