#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/scene/ref.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;
class Component;

namespace detail {
// The per-frame callbacks a component class overrides, as bits: 1 Update, 2 AfterUpdate,
// 4 PhysicsStep. A name that, looked up in T, is not Component's own counts as overridden; so
// does one this trait cannot reach (an override T keeps protected or private), since it is
// Component's friend and Component's own members are always reachable to it.
template <class T>
struct FrameCallbacks {
  template <class U, class = decltype(&U::Update)>
  static constexpr bool Update(int) {
    return !std::is_same_v<decltype(&U::Update), void (Component::*)()>;
  }
  template <class U>
  static constexpr bool Update(...) {
    return true;
  }
  template <class U, class = decltype(&U::AfterUpdate)>
  static constexpr bool AfterUpdate(int) {
    return !std::is_same_v<decltype(&U::AfterUpdate), void (Component::*)()>;
  }
  template <class U>
  static constexpr bool AfterUpdate(...) {
    return true;
  }
  template <class U, class = decltype(&U::PhysicsStep)>
  static constexpr bool PhysicsStep(int) {
    return !std::is_same_v<decltype(&U::PhysicsStep), void (Component::*)()>;
  }
  template <class U>
  static constexpr bool PhysicsStep(...) {
    return true;
  }
  static constexpr std::uint8_t Bits() {
    return static_cast<std::uint8_t>((Update<T>(0) ? 1 : 0) | (AfterUpdate<T>(0) ? 2 : 0) |
                                     (PhysicsStep<T>(0) ? 4 : 0));
  }
};
}  // namespace detail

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
// the other components still get theirs. PhysicsStep, Update and AfterUpdate go only to
// components whose class overrides them (found when the component is added).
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

  // While idle, PhysicsStep, Update and AfterUpdate are not called; the component stays live
  // and keeps its place in their order (disabling and enabling it again would move it to the
  // end). For a component with nothing to do until a callback of another kind wakes it.
  void SetIdle(bool idle) { idle_ = idle; }
  bool Idle() const { return idle_; }

 private:
  friend class SceneManager;
  friend class SceneObject;
  template <class T>
  friend struct detail::FrameCallbacks;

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
  bool idle_ = false;
  int updateSlot_ = -1;               // index in the manager's list of live components
  std::uint8_t frameCallbacks_ = 7;   // detail::FrameCallbacks bits of its class
  int frameSlots_[3] = {-1, -1, -1};  // indices in the manager's per-callback lists
};

}  // namespace engine
