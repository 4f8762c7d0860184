#pragma once

#include "engine/scene/ref.h"

namespace engine::input {
class Input;
}

namespace game::vehicles {
class CarView;
class ComponentCaster;
}  // namespace game::vehicles

namespace game::taxi {

// One frame of the taxi's driving: lane and speed.
class ICarMovement {
 public:
  virtual ~ICarMovement() = default;
  virtual void Move() = 0;
};

struct CarPlayerMovementData {
  float MaxSpeed = 0.0f;
  // Speed gained per second while the lane ahead is free.
  float Acceleration = 2.0f;
  // Speed lost per second behind a car going the same way.
  float Brake = 1.0f;
  // Road-side units per frame while changing lanes (not scaled by the frame time).
  float Displace = 0.5f;
};

// The finger held down steers into the other lane (road side -1), let go it steers back
// (+1). The taxi speeds up by itself and brakes behind a car ahead that goes its way.
class CarPlayerMovement final : public ICarMovement {
 public:
  // Sets the body's speed limit to data.MaxSpeed.
  CarPlayerMovement(vehicles::CarView& carView, vehicles::ComponentCaster& componentCaster,
                    const engine::input::Input& input, CarPlayerMovementData data);

  void Move() override;

  // Two forward directions closer than this (dot product) count as the same way.
  static constexpr float kSameDirectionDot = 0.6f;

 private:
  vehicles::CarView* carView_;
  vehicles::ComponentCaster* componentCaster_;
  const engine::input::Input* input_;
  CarPlayerMovementData carPlayerMovementData_;
};

// Whether the probe of `caster` sees a car body ahead that points the way `self` points.
bool CarAheadSameWay(vehicles::ComponentCaster& caster, const vehicles::CarView& self,
                     float distance);

}  // namespace game::taxi
