#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace game::vehicles {

class CarView;

// Needle angle about its local z for a normalised speed: 0 at rest, -180 at full speed.
float SpeedometerNeedleAngle(float normalizedSpeed);

// Turns the dashboard needle with the car's speed after every frame.
class CarSpeedometer : public engine::Component {
 public:
  // Defaults to the CarView on this object.
  CarView* carView = nullptr;
  engine::Transform* speedArrow = nullptr;
  glm::vec3 originAngles{0.0f};

 protected:
  void OnCreate() override;
  void AfterUpdate() override;
};

}  // namespace game::vehicles
