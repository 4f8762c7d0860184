#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine::nav {

// A navigation agent for the flat city: a point on the road plane that wants to go
// straight to its destination. There is no navigation mesh: lane points are close together
// and the roads are flat, so the straight line to the next point is the path. The agent
// does not move itself; its owner places it (SetPosition) and reads DesiredVelocity to
// steer. Its position is its object's transform position; heights are ignored (the plane
// is y = Position().y).
//
// The enabled flag is the component's (SetEnabled): a disabled agent wants nothing
// (DesiredVelocity is zero) and keeps its destination.
class NavAgent : public Component {
 public:
  float speed = 3.5f;             // world units per second
  float stoppingDistance = 0.0f;  // closer than this the agent wants to stop

  glm::vec3 Position() const;
  // Places the agent (moves its transform).
  void SetPosition(const glm::vec3& position);
  void Warp(const glm::vec3& position) { SetPosition(position); }

  const glm::vec3& Destination() const { return destination_; }
  bool HasDestination() const { return hasDestination_; }
  // Returns true (any point of the plane can be reached).
  bool SetDestination(const glm::vec3& destination);
  void ResetPath() { hasDestination_ = false; }

  // Distance to the destination on the plane (0 without one).
  float RemainingDistance() const;
  // speed towards the destination on the plane; zero when disabled, without a destination
  // or within stoppingDistance (and within 1e-4 of it).
  glm::vec3 DesiredVelocity() const;

 private:
  glm::vec3 destination_{0.0f};
  bool hasDestination_ = false;
};

}  // namespace engine::nav
