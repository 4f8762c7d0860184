#pragma once

#include "engine/physics/trigger_handler.h"
#include "engine/scene/component.h"

namespace game::vehicles {

class CarView;

// The taxi's front trigger: anything hittable that enters it takes a hit pushing it away
// along the line between the two centres, at most once per `delay` seconds of game time
// (counted from game time 0, and again from each time the taxi is shown: a car that drove
// into its place while it was hidden for the pick-up is found inside the trigger, which is
// no hit of the driver's). Each hit plays a heavy haptic and raises the car's onCarHit.
class CarWeapon : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  float force = 1.0f;
  float delay = 0.5f;
  CarView* carView = nullptr;
  // Game time of the last hit.
  float lastHitTime = 0.0f;

  void OnTriggerBegin(engine::physics::Collider& other) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace game::vehicles
