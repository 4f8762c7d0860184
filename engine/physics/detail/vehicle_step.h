#pragma once

// A vehicle's wheel step split in three: the wheels' rays and contacts, the tyre sub-steps,
// and the results written back. The sub-steps of different vehicles share nothing, so the
// world runs them side by side, one wheel of every vehicle after the other; each vehicle's
// own arithmetic happens in the same order as when it runs alone.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {
class RaycastWheel;
class RigidBody;
}  // namespace engine::physics

namespace engine::physics::detail {

inline constexpr int kMaxWheels = 16;

// A grounded wheel: its contact, its tuning read once a step, and its sub-step state.
struct WheelContact {
  RaycastWheel* wheel = nullptr;
  glm::vec3 point{0.0f};  // where tyre forces act (the wheel's centre)
  glm::vec3 normal{0.0f};
  glm::vec3 forward{0.0f};
  glm::vec3 side{0.0f};
  float load = 0.0f;
  glm::vec3 arm{0.0f};         // point - centre of mass
  glm::vec3 normalLoad{0.0f};  // normal * load
  float radius = 0.0f;
  float inertia = 0.0f;
  float inertiaPerStep = 0.0f;  // inertia / sub-step
  float motor = 0.0f;
  float damping = 0.0f;
  float brake = 0.0f;
  float muF = 0.0f;  // forward grip x load
  float peakF = 0.0f;
  float muS = 0.0f;  // sideways grip x load
  float peakS = 0.0f;
  float limit = 0.0f;  // max(muF, muS)
  float spin = 0.0f;
  // The last sub-step's ground speeds, for the slips.
  float vf = 0.0f;
  float vs = 0.0f;
  float reference = 1.0f;
};

struct VehicleStep {
  RigidBody* body = nullptr;
  glm::vec3 com{0.0f};
  glm::mat3 invInertia{1.0f};
  float invMass = 1.0f;
  glm::vec3 v{0.0f};
  glm::vec3 w{0.0f};
  float h = 0.0f;  // sub-step
  float sharedMass = 0.0f;
  int steps = 0;
  int grounded = 0;
  WheelContact contacts[kMaxWheels];
};

}  // namespace engine::physics::detail
