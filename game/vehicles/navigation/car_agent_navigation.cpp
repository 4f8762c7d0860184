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

void CarAgentNavigation::Update() {
  if (!Driving()) return;
  const float reach = distanceToTarget * distanceToTarget;
  while (Driving()) {
    const glm::vec3 d = agent->Position() - TargetPoint();
    if (glm::dot(d, d) > reach) break;
    if (!DequeueWaypoint()) {
      CarArrive();
      break;
    }
  }
}

void CarAgentNavigation::FixedUpdate() {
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

void CarAgentNavigation::LateUpdate() {
  if (agent == nullptr) return;
  const engine::Transform& car = carView->GetTransform();
  agent->SetPosition(car.Position() + car.Forward() * agentForwardDistance);
}

}  // namespace game::vehicles
