#pragma once

namespace engine {
class Transform;
}

namespace game::vehicles {

// Something a probing car may have to brake for.
class ICarObstacle {
 public:
  virtual ~ICarObstacle() = default;
  // Whether a car placed at `transform` has to slow down for this obstacle.
  virtual bool ShouldHandleSpeed(const engine::Transform& transform) const = 0;
  // At this distance or closer the car stands still.
  virtual float FullStoppingDistance() const = 0;
};

}  // namespace game::vehicles
