/*
 * Keeps a camera near a moving target by easing a level heading first, then the position built
 * from it. Start snaps both into place, so later frames ease from there; a target set afterwards
 * needs its own Snap to avoid a glide. Without a target the camera stays put.
 */
#include "game/scenes/look/driving_camera.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace game::scenes {

namespace {

// A target pointing straight up or down has no level direction, so +z stands in and the division
// by zero is avoided.
glm::vec3 Heading(const engine::Transform& t) {
  glm::vec3 f = t.Forward();
  f.y = 0.0f;
  const float len = glm::length(f);
  return len > 1e-4f ? f / len : glm::vec3(0, 0, 1);
}

}  // namespace

void DrivingCamera::Snap() {
  engine::SceneObject* t = target.Get();
  if (t == nullptr) return;
  heading_ = Heading(t->GetTransform());
  const glm::vec3 right(heading_.z, 0.0f, -heading_.x);
  const glm::vec3 at = t->GetTransform().Position();
  GetTransform().SetPosition(at + right * offset.x + glm::vec3(0, offset.y, 0) +
                             heading_ * offset.z);
  GetTransform().LookAt(at + heading_ * lookAhead + glm::vec3(0, lookHeight, 0));
}

void DrivingCamera::Start() {
  Snap();
}

void DrivingCamera::AfterUpdate() {
  engine::SceneObject* t = target.Get();
  if (t == nullptr) return;
  const float dt = GetEngine().GetClock().DeltaTime();
  // The exponential makes easing independent of frame rate: at sharpness 5, one 0.1 s step covers
  // 39% of the gap, as do two of 0.05 s.
  const float turn = 1.0f - std::exp(-turnSharpness * dt);
  const float follow = 1.0f - std::exp(-followSharpness * dt);
  const glm::vec3 want = Heading(t->GetTransform());
  const glm::vec3 blended = heading_ + (want - heading_) * turn;
  // Turning right round in one step leaves no direction: take the new one.
  heading_ = glm::length(blended) > 1e-3f ? glm::normalize(blended) : want;
  const glm::vec3 right(heading_.z, 0.0f, -heading_.x);
  const glm::vec3 at = t->GetTransform().Position();
  const glm::vec3 place = at + right * offset.x + glm::vec3(0, offset.y, 0) + heading_ * offset.z;
  const glm::vec3 pos = GetTransform().Position();
  GetTransform().SetPosition(pos + (place - pos) * follow);
  GetTransform().LookAt(at + heading_ * lookAhead + glm::vec3(0, lookHeight, 0));
}

}  // namespace game::scenes
