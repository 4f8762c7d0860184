#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace game::vehicles {

class CarView;

// Shifts a car body sideways into its lane and leans body and steering wheel into a lane
// change. The body hangs under a parent that follows the road's centre line; on every
// road-side change of the car the body sits ROAD_WIDTH x roadSide to the side.
class CarDisplaceVisualizer : public engine::Component {
 public:
  float maxCarAngle = 15.0f;
  float maxSteeringAngle = 15.0f;
  float rotationSpeed = 5.0f;
  float stableSpeed = 5.0f;
  engine::Transform* steeringTransform = nullptr;
  CarView* carView = nullptr;
  glm::quat wheelOriginRot{1.0f, 0.0f, 0.0f, 0.0f};
  float lastSide = 0.0f;

  // One road-side change: places and leans the body for a frame of `deltaTime` seconds.
  void OnRoadSideChange(float deltaTime);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::EventToken subscription_;
};

}  // namespace game::vehicles
