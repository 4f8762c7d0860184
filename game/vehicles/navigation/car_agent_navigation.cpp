#include "game/vehicles/navigation/car_agent_navigation.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/nav/nav_agent.h"
#include "engine/scene/transform.h"
#include "game/city/debug_path.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/physics/vehicle_physics.h"

namespace game::vehicles {
namespace {
// Above this top speed (km/h) a sharp left turn halves the speed as a right turn always does.
constexpr float kLeftTurnSlowdownSpeed = 15.0f;
}  // namespace

bool CarAgentNavigation::Driving() const {
  return carView->IsEngineCarStarted() && agent != nullptr && agent->Enabled();
}

void CarAgentNavigation::OnCarLoadHandler() {
  pathTiles = carView->LoadedPath();
  if (pathTiles.size() <= 1) {
    CarArrive();
    return;
  }
  startPathPoint = agent->Position();
  activeIndex = -1;
  agent->SetEnabled(true);
  RebuildPath();
  onNavigationStart();
  if (!DequeueWaypoint()) CarArrive();
}

void CarAgentNavigation::RebuildPath() {
  path = city::RoadTile::CalculateFullPath(startPathPoint, pathTiles, pathSegmentsCount,
                                           carView->RoadSide(), true);
  city::DebugDrawPath(path, kDebugPathSeconds);
}

void CarAgentNavigation::OnRoadSideChangeHandler() {
  if (pathTiles.size() <= 1) return;
  RebuildPath();
  if (activeIndex >= 0 && activeIndex < static_cast<std::int32_t>(path.size()) &&
      agent != nullptr) {
    agent->SetDestination(TargetPoint());
  }
}

void CarAgentNavigation::OnCarEngineStartHandler() {
  if (vehiclePhysics == nullptr) return;
  vehiclePhysics->Topspeed = 0.0f;
  vehiclePhysics->SetEnabled(true);
}

void CarAgentNavigation::OnCarEngineStopHandler() {
  if (agent != nullptr) agent->SetEnabled(false);
  if (vehiclePhysics == nullptr) return;
  vehiclePhysics->Topspeed = 0.0f;
  vehiclePhysics->SetEnabled(false);
}

bool CarAgentNavigation::DequeueWaypoint() {
  if (activeIndex + 1 >= static_cast<std::int32_t>(path.size())) return false;
  ++activeIndex;
  agent->SetDestination(TargetPoint());
  onNavigationPointChange();
  return true;
}

void CarAgentNavigation::CarArrive() {
  if (agent != nullptr) agent->SetEnabled(false);
  carView->CarArrive();
  onNavigationFinish();
}

bool CarAgentNavigation::TargetReached() const {
  const glm::vec3 d = agent->Position() - TargetPoint();
  if (glm::dot(d, d) <= distanceToTarget * distanceToTarget) return true;
  // Passed: the agent is beyond the point along the path there. A car that misses a point by
  // more than distanceToTarget (a turn tighter than it can drive, a turn on the spot) would
  // otherwise circle it for ever.
  const auto i = static_cast<std::size_t>(activeIndex);
  if (path.size() < 2) return false;
  glm::vec3 along = i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1];
  along.y = 0.0f;
  return glm::dot(glm::vec3(d.x, 0.0f, d.z), along) > 0.0f;
}

void CarAgentNavigation::Update() {
  while (Driving() && TargetReached()) {
    if (!DequeueWaypoint()) {
      CarArrive();
      break;
    }
  }
}

void CarAgentNavigation::PhysicsStep() {
  if (Driving()) Move(carView->Speed());
}

void CarAgentNavigation::Move(float topSpeed) {
  if (agent == nullptr || !agent->Enabled() || vehiclePhysics == nullptr) return;
  const glm::vec3 local =
      vehiclePhysics->GetTransform().InverseTransformDirection(agent->DesiredVelocity());
  const float steering = std::clamp(2.0f * local.x, -1.0f, 1.0f);
  if (steering > 0.5f || (steering < -0.5f && vehiclePhysics->Topspeed > kLeftTurnSlowdownSpeed)) {
    topSpeed *= 0.5f;
  }
  vehiclePhysics->Topspeed = topSpeed;
  vehiclePhysics->Move(steering, 1.0f, 0.0f);
}

void CarAgentNavigation::AfterUpdate() {
  if (agent == nullptr) return;
  const engine::Transform& car = carView->GetTransform();
  glm::vec3 position = car.Position() + car.Forward() * agentForwardDistance;
  // The agent walks on the road surface, at the height of the lane points.
  if (!path.empty()) {
    position.y = path[static_cast<std::size_t>(std::max(activeIndex, 0))].y;
  }
  agent->SetPosition(position);
}

}  // namespace game::vehicles
