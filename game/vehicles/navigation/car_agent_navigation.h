#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "game/vehicles/navigation/car_navigation.h"

namespace engine::nav {
class NavAgent;
}

namespace game::vehicles {

class VehiclePhysics;

// Drives a wheeled car along its lane: a navigation agent kept agentForwardDistance ahead of
// the car walks the lane points, and every physics step the car steers towards the agent's
// planned velocity at full throttle, capped by the car's current speed (read as km/h).
class CarAgentNavigation : public CarNavigation {
 public:
  std::int32_t pathSegmentsCount = 4;
  float agentForwardDistance = 1.0f;
  // A lane point counts as reached within this distance of the agent, or once the agent has
  // passed it (it lies behind the agent along the path).
  float distanceToTarget = 0.5f;
  engine::nav::NavAgent* agent = nullptr;
  VehiclePhysics* vehiclePhysics = nullptr;
  std::int32_t activeIndex = -1;
  std::vector<glm::vec3> path;
  std::vector<glm::vec3> pathTiles;
  // Agent position when the route was loaded; lane paths are always built from it.
  glm::vec3 startPathPoint{0.0f};

  const std::vector<glm::vec3>& PathTiles() const { return pathTiles; }
  const glm::vec3& TargetPoint() const { return path.at(static_cast<std::size_t>(activeIndex)); }
  float Progress01() const override { return 1.0f; }

  void OnCarLoadHandler() override;
  void OnRoadSideChangeHandler() override;
  void OnCarEngineStartHandler() override;
  void OnCarEngineStopHandler() override;

  // One physics-step control of the vehicle; the top speed is in km/h.
  void Move(float topSpeed);

 protected:
  void Update() override;
  void PhysicsStep() override;
  void AfterUpdate() override;

 private:
  void RebuildPath();
  bool DequeueWaypoint();
  void CarArrive();
  bool Driving() const;
  bool TargetReached() const;
};

}  // namespace game::vehicles
