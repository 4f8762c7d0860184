/*
 * Maps the car's normalised speed to a needle rotation, applied after each update so that the
 * needle shows the speed set during it.
 */
#include "game/vehicles/car/car_speedometer.h"

#include <glm/common.hpp>

#include "engine/core/math.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/vehicles/car/car_view.h"

namespace game::vehicles {

float SpeedometerNeedleAngle(float normalizedSpeed) {
  // A quarter of full speed gives -45 degrees; input outside [0, 1] stops at the ends.
  return glm::mix(0.0f, -180.0f, engine::Clamp01(normalizedSpeed));
}

void CarSpeedometer::OnCreate() {
  if (carView == nullptr) carView = Attached<CarView>();
  if (speedArrow != nullptr) originAngles = speedArrow->LocalEulerAngles();
}

void CarSpeedometer::AfterUpdate() {
  if (carView == nullptr || speedArrow == nullptr) return;
  // Only z is driven; x and y keep the mounted angles.
  speedArrow->SetLocalRotation(engine::Euler(originAngles.x, originAngles.y,
                                             SpeedometerNeedleAngle(carView->NormalizedSpeed())));
}

}  // namespace game::vehicles
