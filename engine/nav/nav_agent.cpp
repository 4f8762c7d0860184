/*
 * Turns a stored destination into a remaining distance and a steering velocity, both measured with
 * height dropped from the transform's current position.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/scene/scene_object.h"

namespace engine::nav {
namespace {
glm::vec3 Flat(const glm::vec3& v) {
  return {v.x, 0.0f, v.z};
}
}  // namespace

glm::vec3 NavAgent::Position() const {
  return GetTransform().Position();
}

void NavAgent::SetPosition(const glm::vec3& position) {
  GetTransform().SetPosition(position);
}

bool NavAgent::SetDestination(const glm::vec3& destination) {
  destination_ = destination;
  hasDestination_ = true;
  return true;
}

float NavAgent::RemainingDistance() const {
  if (!hasDestination_) return 0.0f;
  return glm::length(Flat(destination_ - Position()));
}

glm::vec3 NavAgent::DesiredVelocity() const {
  if (!Enabled() || !hasDestination_) return glm::vec3(0.0f);
  const glm::vec3 to = Flat(destination_ - Position());
  const float distance = glm::length(to);
  // The 1e-4 floor keeps the division below away from zero length even when stoppingDistance is 0
  // or negative.
  if (distance <= std::max(stoppingDistance, 1e-4f)) return glm::vec3(0.0f);
  // An offset of (3, 0, 4) at speed 3.5 gives (2.1, 0, 2.8); a negative speed counts as 0.
  return to / distance * std::max(speed, 0.0f);
}

}  // namespace engine::nav
