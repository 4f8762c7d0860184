#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace game::vehicles {

// A volume that positions can be tested against and pulled into.
class BoundsZone : public engine::Component {
 public:
  virtual bool IsPositionInBounds(const glm::vec3& position) const = 0;
  // The position itself when it lies in the zone, otherwise the nearest point of the zone.
  virtual glm::vec3 ValidatePosition(const glm::vec3& position) const = 0;
};

// The unit cube of this object's transform: local coordinates from -0.5 to 0.5 on each axis,
// so the transform's position, rotation and scale place and size the box.
class BoxBoundsZone : public BoundsZone {
 public:
  glm::vec4 gizmosColor{1.0f, 0.0f, 0.0f, 1.0f};

  bool IsPositionInBounds(const glm::vec3& position) const override;
  glm::vec3 ValidatePosition(const glm::vec3& position) const override;
  // Nearest point of the box (clamped in local space, back to world space).
  glm::vec3 ClampPosition(const glm::vec3& position) const;
};

}  // namespace game::vehicles
