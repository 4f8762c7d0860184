/*
 * Keeps the list of cars on a tile and mirrors each change of it in the tile's own count, when
 * there is a tile. Trigger contacts add and remove cars, and Update removes those that were
 * destroyed or deactivated.
 */
#include "game/vehicles/navigation/road_car_tracker.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"

namespace game::vehicles {

void RoadCarTracker::OnCreate() {
  if (roadTile == nullptr) roadTile = Attached<city::RoadTile>();
  trackedCars.reserve(8);  // cars crossing the tile do not allocate
}

void RoadCarTracker::OnTriggerBegin(engine::physics::Collider& other) {
  CarView* car = other.Object().Attached<CarView>();
  if (car == nullptr) return;
  const auto tracked = std::find_if(trackedCars.begin(), trackedCars.end(),
                                    [&](const engine::Ref<CarView>& r) { return r.Get() == car; });
  if (tracked != trackedCars.end()) return;
  trackedCars.emplace_back(car);
  SetIdle(false);
  if (roadTile != nullptr) roadTile->AddCarToTile();
}

void RoadCarTracker::OnTriggerEnd(engine::physics::Collider& other) {
  CarView* car = other.Object().Attached<CarView>();
  if (car == nullptr) return;
  const auto tracked = std::find_if(trackedCars.begin(), trackedCars.end(),
                                    [&](const engine::Ref<CarView>& r) { return r.Get() == car; });
  // A car already dropped by an earlier leave contact or by Update must not lower the tile's count
  // a second time.
  if (tracked == trackedCars.end()) return;
  trackedCars.erase(tracked);
  if (roadTile != nullptr) roadTile->RemoveCarFromTile();
}

void RoadCarTracker::Update() {
  // Runs backwards so that an erase shifts only entries already checked: with three cars, erasing
  // index 1 moves the last one there and the loop goes on to 0.
  for (std::size_t i = trackedCars.size(); i-- > 0;) {
    const CarView* car = trackedCars[i].Get();
    if (car != nullptr && car->Object().ActiveInHierarchy()) continue;
    trackedCars.erase(trackedCars.begin() + static_cast<std::ptrdiff_t>(i));
    if (roadTile != nullptr) roadTile->RemoveCarFromTile();
  }
  SetIdle(trackedCars.empty());  // until a car enters
}

}  // namespace game::vehicles
