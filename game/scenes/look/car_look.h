#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game::scenes {

struct CarLookStyle {
  glm::vec4 bodyColor{0.75f, 0.1f, 0.1f, 1.0f};
  bool taxi = false;  // yellow-sign roof light with "TAXI" on it
  bool headlightBeams = true;
  bool wheels = true;  // false: the car's own wheel objects get AddWheelLook instead
};

// A few body colours of city traffic, picked by index (wraps).
glm::vec4 TrafficCarColor(int index);
// The taxi's yellow.
inline constexpr glm::vec4 kTaxiYellow{1.0f, 0.74f, 0.08f, 1.0f};

// The visible parts of a car made by BuildCarLook.
struct CarLook {
  engine::SceneObject* body = nullptr;  // body, cabin, windows (under `parent`)
  std::vector<engine::Transform*> wheels;
};

// Adds a low-poly car under `parent`: painted body with a dark glass cabin, bumpers, four
// wheels that turn as the car moves (a WheelSpinner on `parent`), head and tail lights and
// light beams on the road. The car faces +z of `parent`, its wheels on parent's y = 0; it is
// about 4.2 long and 1.9 wide, fitting a lane of the city's roads.
CarLook BuildCarLook(engine::SceneObject& parent, const CarLookStyle& style = {});

// Gives a wheel object (its axle along local x) the tyre-and-hub look of `radius`.
void AddWheelLook(engine::SceneObject& wheel, float radius);

// Turns wheels about their axle by the distance their car moved along its forward axis
// (not while nobody sees the frames: Engine::FramesSeen).
class WheelSpinner : public engine::Component {
 public:
  std::vector<engine::Transform*> wheels;  // children of this object
  float wheelRadius = 0.38f;

  float Angle() const { return angle_; }

 protected:
  void Start() override;
  void AfterUpdate() override;

 private:
  glm::vec3 last_{0.0f};
  float angle_ = 0.0f;
};

}  // namespace game::scenes
