/*
 * Drives one traffic light's lamps and barrier collider from a single set of flags, and tells from
 * an approaching car's heading whether the light concerns it.
 */
#include "game/city/lights/road_lighter.h"

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::city {
namespace {

void SetAll(const std::vector<engine::Ref<engine::SceneObject>>& lamps, bool on) {
  for (const auto& lamp : lamps) {
    if (engine::SceneObject* object = lamp.Get()) object->SetActive(on);
  }
}

}  // namespace

void RoadLighter::OnCreate() {
  collider = Attached<engine::physics::Collider>();
}

void RoadLighter::SetLighterOn(LighterState state) {
  state_ = state;
  SetAll(redLights, HasFlag(state, LighterState::Red));
  SetAll(yellowLights, HasFlag(state, LighterState::Yellow));
  SetAll(greenLights, HasFlag(state, LighterState::Green));
  if (collider != nullptr) collider->SetEnabled(!HasFlag(state, LighterState::Green));
}

// With unit forwards the dot is the cosine of the angle between them, so -0.75 admits headings
// within about 41 degrees of head-on.
bool RoadLighter::ShouldHandleSpeed(const engine::Transform& other) const {
  return glm::dot(GetTransform().Forward(), other.Forward()) < kFacingDot;
}

}  // namespace game::city
