#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
}

namespace game::scenes {

// A chase camera: sits behind and above its target (in the target's heading, ignoring its
// pitch and roll), looks a little ahead of it, and follows smoothly.
class DrivingCamera : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  glm::vec3 offset{0.0f, 5.5f, -10.0f};  // from the target, in its heading frame
  float lookAhead = 9.0f;                // looks at this point ahead of the target
  float lookHeight = 1.0f;
  float followSharpness = 5.0f;  // per second; higher follows tighter
  float turnSharpness = 4.0f;

  // Jumps to the resting place behind the target.
  void Snap();

 protected:
  void Start() override;
  void AfterUpdate() override;

 private:
  glm::vec3 heading_{0.0f, 0.0f, 1.0f};
};

}  // namespace game::scenes
