#pragma once

#include <glm/vec3.hpp>

namespace game::vehicles {

// Receives the hits of a car's front trigger.
class IHittable {
 public:
  virtual ~IHittable() = default;
  // `point` is where the hit landed, `velocity` the impulse it delivers.
  virtual void ApplyHit(const glm::vec3& point, const glm::vec3& velocity) = 0;
};

}  // namespace game::vehicles
