#pragma once

#include <vector>

#include "engine/physics/trigger_handler.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game::city {
class RoadTile;
}

namespace game::vehicles {

class CarView;

// Counts the cars standing on a tile through a trigger volume covering it. A car is counted
// once however many of its colliders enter; cars destroyed or deactivated while on the tile
// are dropped on the next frame without a leave contact. Its Update rests (Component::SetIdle)
// while no car is tracked; a car entering wakes it.
class RoadCarTracker : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  // The tile on this object unless set.
  city::RoadTile* roadTile = nullptr;
  std::vector<engine::Ref<CarView>> trackedCars;  // filled by the trigger callbacks

  int CarsOnTile() const { return static_cast<int>(trackedCars.size()); }

  void OnTriggerBegin(engine::physics::Collider& other) override;
  void OnTriggerEnd(engine::physics::Collider& other) override;

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace game::vehicles
