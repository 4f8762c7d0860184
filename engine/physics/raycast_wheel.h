#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine::physics {

class Collider;
class PhysicsWorld;
class RigidBody;
namespace detail {
struct WorldState;
}

// What a wheel stands on. Slips are dimensionless:
//   forwardSlip  = (rolling speed of the tyre - ground speed along the wheel) / max(|ground
//                  speed along the wheel|, 1 m/s): positive while a driven wheel spins,
//                  -1 for a locked wheel sliding forward
//   sidewaysSlip = sideways ground speed / max(|ground speed along the wheel|, 1 m/s),
//                  positive when the contact slides to the wheel's right
struct WheelHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 forwardDir{0.0f};
  glm::vec3 sidewaysDir{0.0f};
  float force = 0.0f;  // suspension force, newtons
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
};

struct SuspensionSpring {
  float spring = 35000.0f;      // newtons per metre of compression
  float damper = 4500.0f;       // newtons per metre per second
  float targetPosition = 0.5f;  // spring at rest: 0 fully extended, 1 fully compressed
};

// A tyre's grip: the force along one direction grows linearly with the slip up to
// peakSlip, where it reaches grip x load, and stays there beyond (the tyre skids).
struct TyreFriction {
  float grip = 1.0f;
  float peakSlip = 0.15f;
};

// A wheel of a vehicle: a suspended ray cast down the body's up axis from the wheel's
// position (its transform's position + center) with a tyre model of its own. It drives the
// nearest enabled RigidBody above it, which must be dynamic. Each physics step the wheel
// casts its ray against solid colliders of layers its object's layer collides with (not
// triggers, not its own body), applies the suspension force, and integrates wheel spin and
// tyre forces in sub-steps (SetWheelSubsteps) before the body moves.
//
// Tuning values are public fields, read every step. Units: metres, kilograms, newton-metres,
// degrees for the steer angle (positive turns right).
class RaycastWheel : public Component {
 public:
  RaycastWheel() = default;
  ~RaycastWheel() override;

  float radius = 0.4f;
  float mass = 20.0f;  // wheel mass, for its spin inertia
  float suspensionDistance = 0.3f;
  glm::vec3 center{0.0f};
  SuspensionSpring suspensionSpring;
  TyreFriction forwardFriction{1.0f, 0.2f};
  TyreFriction sidewaysFriction{1.0f, 0.15f};
  float wheelDampingRate = 0.25f;  // spin damping, newton-metres per radian per second

  // Driver inputs.
  float motorTorque = 0.0f;  // positive drives forward
  float brakeTorque = 0.0f;  // magnitude
  float steerAngle = 0.0f;

  // The wheel's body's sub-stepping of wheel spin and tyre forces: below `speedThreshold`
  // (m/s) a step is split into `stepsBelowThreshold` sub-steps, above it into
  // `stepsAboveThreshold`. Applies to every wheel of the body (default 5 m/s, 5 and 5).
  void SetWheelSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);

  bool IsGrounded() const { return grounded_; }
  // False (and `hit` untouched) while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Centre of the wheel on its suspension and its rotation (body, steer, spin), for the
  // visual wheel.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
  float Rpm() const;
  // Spin speed, radians per second (positive rolling forward).
  float AngularVelocity() const { return spin_; }
  RigidBody* AttachedBody() const { return body_; }

 private:
  friend class PhysicsWorld;
  friend struct detail::WorldState;
  void OnEnable() override;
  void OnDisable() override;
  void Resolve();
  void Detach();
  // cos of the steer angle in radians, with its sin in steerSin_, worked out when it changes.
  float SteerCos(float steer);

  PhysicsWorld* world_ = nullptr;
  RigidBody* body_ = nullptr;
  bool grounded_ = false;
  WheelHit hit_;
  float spin_ = 0.0f;
  float spinAngle_ = 0.0f;  // radians
  float compression_ = 0.0f;
  glm::vec3 localMount_{0.0f};  // in the body's frame
  unsigned version_ = ~0u;
  std::uint32_t steerBits_ = 0;  // the bits of the angle below are for: +0
  float steerCos_ = 1.0f;
  float steerSin_ = 0.0f;
  bool configured_ = false;
  float substepThreshold_ = 5.0f;
  int substepsBelow_ = 5;
  int substepsAbove_ = 5;
};

}  // namespace engine::physics
