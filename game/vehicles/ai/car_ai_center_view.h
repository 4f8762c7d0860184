#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game::vehicles {

class CarView;

// The object under which traffic cars live: the speed range of the traffic and the
// switching of far cars around the centre car (the taxi).
class CarAICenterView : public engine::Component {
 public:
  // Enrol the cars placed under the view when the centre runs.
  bool autoEnableAI = true;
  engine::Ref<CarView> centerCar;
  bool disableCarsOutRadius = false;
  float enableRadius = 150.0f;
  float minTopSpeed = 20.0f;
  float maxTopSpeed = 30.0f;
  // The active cars beneath the view when it is created, in hierarchy order.
  std::vector<engine::Ref<CarView>> parentedCars;

  // Uniform in [minTopSpeed, maxTopSpeed].
  float GetRandomSpeed() const;
  const std::vector<engine::Ref<CarView>>& ParentedCars() const { return parentedCars; }
  bool AutoEnableAI() const { return autoEnableAI; }
  // Cars of parentedCars are active exactly when they are within enableRadius of the centre
  // car (a car at exactly the radius is off). Does nothing without a centre car.
  void SwitchCarsByDistance();

 protected:
  void OnCreate() override;
  void AfterUpdate() override;
};

}  // namespace game::vehicles
