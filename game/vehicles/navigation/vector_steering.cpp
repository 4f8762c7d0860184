/*
 * Steers one vector towards another by splitting both into direction and length, limiting each
 * change separately and multiplying the results.
 */
#include "game/vehicles/navigation/vector_steering.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/rotate_vector.hpp>

#include "engine/core/math.h"

namespace game::vehicles {

glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians,
                        float maxMagnitude) {
  const float currentLength = glm::length(current);
  const float targetLength = glm::length(target);
  // A zero vector has no direction to divide out, so the whole vector is moved instead.
  if (currentLength < 1e-6f || targetLength < 1e-6f) {
    return engine::MoveTowards(current, target, maxMagnitude);
  }
  const glm::vec3 from = current / currentLength;
  const glm::vec3 to = target / targetLength;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  const float angle = std::acos(cosine);
  glm::vec3 axis = glm::cross(from, to);
  const float axisLength = glm::length(axis);
  glm::vec3 direction = to;
  if (angle > maxRadians) {
    if (axisLength < 1e-6f) {
      // Opposite vectors have a zero cross product. World right replaces up for a nearly vertical
      // `from`, which a turn about up would hardly move.
      axis = std::abs(from.y) < 0.99f ? engine::kUp : engine::kRight;
    }
    direction = glm::rotate(from, maxRadians, glm::normalize(axis));
  }
  return direction * engine::MoveTowards(currentLength, targetLength, maxMagnitude);
}

}  // namespace game::vehicles
