/*
 * Tests and clamps points in the box's local space, where rotation and scale drop out and each
 * axis has the same limits.
 */
#include "game/vehicles/bounds/bounds_zone.h"

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "engine/scene/transform.h"

namespace game::vehicles {
namespace {
constexpr float kHalf = 0.5f;
}

bool BoxBoundsZone::IsPositionInBounds(const glm::vec3& position) const {
  const glm::vec3 local = GetTransform().InverseTransformPoint(position);
  // Points exactly on a face count as inside.
  return glm::all(glm::lessThanEqual(glm::abs(local), glm::vec3(kHalf)));
}

glm::vec3 BoxBoundsZone::ValidatePosition(const glm::vec3& position) const {
  return IsPositionInBounds(position) ? position : ClampPosition(position);
}

glm::vec3 BoxBoundsZone::ClampPosition(const glm::vec3& position) const {
  const engine::Transform& t = GetTransform();
  // For an unrotated box at the origin scaled by 4 on x, world x 3 is local 0.75, clamps to 0.5
  // and returns as 2.
  const glm::vec3 local = glm::clamp(t.InverseTransformPoint(position), -kHalf, kHalf);
  return t.TransformPoint(local);
}

}  // namespace game::vehicles
