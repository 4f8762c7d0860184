/*
 * Turns road-side changes into a sideways offset, a body yaw and a steering wheel tilt. The
 * component subscribes to the car's onRoadSideChange and does its work inside that event, so the
 * blends advance only when the side is set, not on each frame. The previous side is kept between
 * events to tell the direction of the move.
 */
#include "game/vehicles/car/car_displace_visualizer.h"

#include "engine/core/math.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/rotation_blend.h"

namespace game::vehicles {

void CarDisplaceVisualizer::OnCreate() {
  carView = Attached<CarView>();
  if (steeringTransform != nullptr) wheelOriginRot = steeringTransform->LocalRotation();
  if (carView != nullptr) {
    subscription_ = carView->onRoadSideChange.Add(
        [this] { OnRoadSideChange(GetEngine().GetClock().DeltaTime()); });
  }
}

void CarDisplaceVisualizer::OnDestroy() {
  if (carView != nullptr) carView->onRoadSideChange.Remove(subscription_);
}

void CarDisplaceVisualizer::OnRoadSideChange(float deltaTime) {
  const float side = carView->RoadSide();
  engine::Transform& body = GetTransform();
  body.SetLocalPosition({city::RoadTile::ROAD_WIDTH * side, 0.0f, 0.0f});
  const float s = engine::Sign(side - lastSide);
  const bool changing = side > -1.0f && side < 1.0f;

  // Relaxes towards upright first, then leans, so the two pulls balance during a change. At the
  // default speed 5 and a 0.02 s frame each blend covers 0.1 of its remaining way.
  glm::quat bodyRot =
      NlerpClamped(body.LocalRotation(), glm::quat(1, 0, 0, 0), stableSpeed * deltaTime);
  if (changing) {
    bodyRot = NlerpClamped(bodyRot, engine::Euler(0.0f, s * maxCarAngle, 0.0f),
                           rotationSpeed * deltaTime);
  }
  body.SetLocalRotation(bodyRot);

  if (steeringTransform != nullptr) {
    glm::quat wheelRot =
        NlerpClamped(steeringTransform->LocalRotation(), wheelOriginRot, stableSpeed * deltaTime);
    if (changing) {
      // Keeps the mounting tilt about x while the wheel turns about z.
      const float originX = engine::ToEuler(wheelOriginRot).x;
      wheelRot = NlerpClamped(wheelRot, engine::Euler(originX, 0.0f, -s * maxSteeringAngle),
                              rotationSpeed * deltaTime);
    }
    steeringTransform->SetLocalRotation(wheelRot);
  }
  lastSide = side;
}

}  // namespace game::vehicles
