#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/types.h"
#include "engine/scene/component.h"

namespace engine::physics {

class PhysicsWorld;
namespace detail {
struct BodyState;
struct WorldState;
}  // namespace detail

// A simulated body. The colliders on its object and below it (down to the next RigidBody)
// make up its shape; its centre of mass is the object's origin.
//
// Dynamic bodies (the default) are moved by the simulation, which writes their pose to the
// transform after every step; moving the transform of a dynamic body from code teleports it
// (its velocity is kept). Kinematic bodies follow their transform (or MovePosition /
// MoveRotation) and push dynamic bodies out of the way; the step derives their velocity
// from how far they moved. Units: metres, kilograms, seconds, radians for angular values.
//
// A body at rest falls asleep after a while and costs nothing; every setter that changes
// its motion (velocity, forces, impulses, pose, kinematic flag) wakes it.
class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);  // clamped to at least 1e-4
  bool IsKinematic() const { return kinematic_; }
  // Switchable at any time; a kinematic body turned dynamic starts from rest.
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Linear and angular damping, per second (0 = none).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);
  // Velocity of the body at a world point.
  glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;

  // The body's pose: the simulation's, or where the body goes at the next step when its
  // transform was moved or MovePosition / MoveRotation called since the last one.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  // Teleports the body and its transform.
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  // Kinematic bodies: reach this pose at the next step, pushing what is in the way.
  // Dynamic bodies: the same as SetPosition / SetRotation.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  PhysicsWorld* World() const { return world_; }

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend struct detail::WorldState;
  friend class RaycastWheel;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  detail::BodyState& State() const;
  // Moves the body at once to the pose `edit` makes of its current one, in step with its
  // transform (already moved by the caller).
  template <class F>
  void Teleport(F&& edit);

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine::physics
