#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/vehicles/car/car_obstacle.h"

namespace engine {
class SceneObject;
}
namespace engine::physics {
class Collider;
}

namespace game::city {

// Lamp flags of a traffic light. Used: Red, Yellow, Red | Yellow, Green.
enum class LighterState : std::uint8_t { Red = 1, Yellow = 2, Green = 4 };

constexpr LighterState operator|(LighterState a, LighterState b) {
  return static_cast<LighterState>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(LighterState state, LighterState flag) {
  return (static_cast<std::uint8_t>(state) & static_cast<std::uint8_t>(flag)) != 0;
}

// One traffic light: its lamps and the barrier collider on its object, present while the
// light is not green. A traffic car driving towards the light's face brakes for the barrier.
class RoadLighter : public engine::Component, public vehicles::ICarObstacle {
 public:
  std::vector<engine::Ref<engine::SceneObject>> redLights;
  std::vector<engine::Ref<engine::SceneObject>> yellowLights;
  std::vector<engine::Ref<engine::SceneObject>> greenLights;
  // The barrier on this object, taken when the component is created.
  engine::physics::Collider* collider = nullptr;

  static constexpr float kFullStoppingDistance = 0.1f;
  // A car is concerned when the dot of its forward and the light's forward is below this.
  static constexpr float kFacingDot = -0.75f;

  // Lamps of each colour are active exactly when the colour is in `state`; the barrier is
  // enabled exactly when Green is not.
  void SetLighterOn(LighterState state);
  LighterState State() const { return state_; }

  bool ShouldHandleSpeed(const engine::Transform& other) const override;
  float FullStoppingDistance() const override { return kFullStoppingDistance; }

 protected:
  void OnCreate() override;

 private:
  LighterState state_ = LighterState::Red;
};

}  // namespace game::city
