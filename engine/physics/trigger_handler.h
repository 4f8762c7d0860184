#pragma once

namespace engine::physics {

class Collider;

// Implemented by components that want trigger contacts. When two colliders start or stop
// overlapping and at least one of them is a trigger, each side's scene object (and the
// object of its attached rigidBody, when that is another object) hears about it once per
// pair of colliders, with the other collider as argument. Calls arrive on the main thread
// after the physics step, to components of objects that are active in the hierarchy
// (enabled or not), never during a step.
class ITriggerHandler {
 public:
  virtual void OnTriggerBegin(Collider& /*other*/) {}
  virtual void OnTriggerEnd(Collider& /*other*/) {}

 protected:
  ~ITriggerHandler() = default;
};

}  // namespace engine::physics
