/*
 * Reduces a forward vector to one map step by comparing its two horizontal components; height is
 * ignored. For example, (0.6, 0, -0.8) gives (0, -1).
 */
#include "game/vehicles/car/car_direction.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/math.h"

namespace game::vehicles {

glm::ivec2 CarDirectionFromForward(const glm::vec3& forward) {
  const float a = glm::dot(forward, engine::kForward);
  const float b = glm::dot(forward, engine::kRight);
  if (std::abs(a) > std::abs(b)) return {0, static_cast<int>(engine::Sign(a))};
  return {static_cast<int>(engine::Sign(b)), 0};
}

}  // namespace game::vehicles
