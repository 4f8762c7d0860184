/*
 * Pure formulas for hit timing, push and spin, free of engine state.
 */
#include "game/vehicles/car/hit_math.h"

#include <glm/geometric.hpp>

namespace game::vehicles {

bool IsHitCooledDown(float now, float lastHitTime, float delay) {
  return now > lastHitTime + delay;
}

glm::vec3 HitImpulse(const glm::vec3& targetPosition, const glm::vec3& attackerPosition,
                     const glm::vec3& attackerForward, float force) {
  glm::vec3 v = targetPosition - attackerPosition;
  // A target 2 units straight ahead gives a vector of length 4 before force is applied.
  v *= glm::dot(v, attackerForward);
  return v * force;
}

glm::vec3 HitTorque(const glm::vec3& right, const glm::vec3& impulse, float u) {
  // u = 0 gives +0.5 x |impulse|, 0.5 gives none and 1 gives -0.5 x |impulse|.
  return right * (1.0f - 2.0f * u) * glm::length(impulse) * 0.5f;
}

}  // namespace game::vehicles
