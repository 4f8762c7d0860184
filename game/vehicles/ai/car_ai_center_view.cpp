/*
 * Collects the cars beneath the view once, at creation, and after each update can switch them on
 * or off by distance from the centre car. Switched-off cars stay in parentedCars, which is how
 * they are found again when the centre car comes near.
 */
#include "game/vehicles/ai/car_ai_center_view.h"

#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "game/vehicles/car/car_view.h"

namespace game::vehicles {

float CarAICenterView::GetRandomSpeed() const {
  return GetEngine().GetRandom().Range(minTopSpeed, maxTopSpeed);
}

void CarAICenterView::SwitchCarsByDistance() {
  const CarView* center = centerCar.Get();
  if (center == nullptr) return;
  const glm::vec3 at = center->GetTransform().Position();
  const float radius2 = enableRadius * enableRadius;
  for (const engine::Ref<CarView>& ref : parentedCars) {
    CarView* car = ref.Get();
    if (car == nullptr || car == center) continue;
    const glm::vec3 d = car->GetTransform().Position() - at;
    // Compares squares to avoid a root: a radius of 150 gives 22500, so a car 149 away (22201) is
    // on.
    const bool inside = glm::dot(d, d) < radius2;
    // Calls SetCarActive only when the state changes.
    if (car->Object().ActiveSelf() != inside) car->SetCarActive(inside);
  }
}

void CarAICenterView::OnCreate() {
  std::vector<CarView*> found;
  for (engine::Transform* child : GetTransform().Children()) {
    child->Object().AllAttachedInChildren<CarView>(found, false);
  }
  parentedCars.assign(found.begin(), found.end());
}

void CarAICenterView::AfterUpdate() {
  if (disableCarsOutRadius) SwitchCarsByDistance();
}

}  // namespace game::vehicles
