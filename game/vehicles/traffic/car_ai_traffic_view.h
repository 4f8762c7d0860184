#pragma once

#include <cstdint>

#include "engine/scene/component.h"

namespace game::vehicles {

// Traffic settings of the scene.
class CarAITrafficView : public engine::Component {
 public:
  // Target number of traffic cars.
  std::int32_t carsInCity = 20;
  // Seconds a wreck stays on the road.
  float accidentIdleTime = 10.0f;
  // Seconds an enrolled car may stand still (moving less than stuckDistance) before it is
  // cleared like a wreck: gridlocks and cars thrown off the road do not stay for ever.
  float stuckTime = 30.0f;
  float stuckDistance = 1.0f;
  // World height below which an enrolled car has fallen off the road (there is no ground
  // beyond the tiles): it is removed at once and replaced.
  float fallHeight = -3.0f;

  std::int32_t CarsInCity() const { return carsInCity; }
  float AccidentIdleTime() const { return accidentIdleTime; }
};

}  // namespace game::vehicles
