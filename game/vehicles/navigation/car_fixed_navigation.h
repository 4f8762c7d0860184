#pragma once

#include <cstdint>
#include <deque>

#include <glm/vec3.hpp>

#include "game/vehicles/navigation/car_navigation.h"

namespace engine {
class Transform;
}

namespace game::vehicles {

// Moves a transform exactly through the points of the road's centre line (the body's lane
// offset is applied by the lane-change visuals). The heading lags behind on curves, and the
// car slows to maxTurnCarSpeed while it does not face its target.
class CarFixedNavigation : public CarNavigation {
 public:
  engine::Transform* movedTransform = nullptr;
  std::int32_t segmentsCount = 4;
  // The heading turns by speed / rotationDivider radians per second.
  float rotationDivider = 5.0f;
  float maxTurnCarSpeed = 10.0f;
  std::deque<glm::vec3> pathPoints;
  glm::vec3 targetPoint{0.0f};
  bool navigationInProgress = false;
  std::int32_t fullPathCount = 0;

  const std::deque<glm::vec3>& Path() const { return pathPoints; }
  engine::Transform* MovedTransform() const { return movedTransform; }
  // 1 - queued / loaded points; 1 for a route without points.
  float Progress01() const override;

  void OnCarLoadHandler() override;

  // One frame of driving over `deltaTime` seconds (Update calls it with the frame time).
  void Drive(float deltaTime);

 protected:
  void Update() override;

 private:
  bool DequeueWaypoint();
  void CarArrived();
};

}  // namespace game::vehicles
