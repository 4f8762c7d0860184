/*
 * Moves a car kinematically from point to point along a precomputed path. Loading a route fills a
 * queue of points and takes the first as target; each frame then limits the speed in turns,
 * rotates towards the target and steps to it. Reaching a point takes the next one, and an empty
 * queue ends the trip.
 */
#include "game/vehicles/navigation/car_fixed_navigation.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"
#include "game/city/debug_path.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/vector_steering.h"

namespace game::vehicles {
namespace {
constexpr float kAlignedDegrees = 1.0f;
}

float CarFixedNavigation::Progress01() const {
  if (fullPathCount <= 0) return 1.0f;
  // Counts points taken from the queue, including the current target: 10 points with 7 still
  // queued give 0.3.
  return 1.0f - static_cast<float>(pathPoints.size()) / static_cast<float>(fullPathCount);
}

void CarFixedNavigation::OnCarLoadHandler() {
  // Side 0 keeps this path independent of the car's RoadSide().
  const std::vector<glm::vec3> points = city::RoadTile::CalculateFullPath(
      movedTransform->Position(), carView->LoadedPath(), segmentsCount, 0.0f, true);
  city::DebugDrawPath(points, kDebugPathSeconds);
  pathPoints.assign(points.begin(), points.end());
  onNavigationStart();
  fullPathCount = static_cast<std::int32_t>(pathPoints.size());
  if (!DequeueWaypoint()) {
    CarArrived();
    return;
  }
  navigationInProgress = true;
}

bool CarFixedNavigation::DequeueWaypoint() {
  if (pathPoints.empty()) return false;
  targetPoint = pathPoints.front();
  pathPoints.pop_front();
  onNavigationPointChange();
  return true;
}

void CarFixedNavigation::CarArrived() {
  // Cleared before the events, so that a handler loading a new route does not have its flag
  // overwritten.
  navigationInProgress = false;
  onNavigationFinish();
  carView->CarArrive();
}

void CarFixedNavigation::Update() {
  Drive(GetEngine().GetClock().DeltaTime());
}

void CarFixedNavigation::Drive(float deltaTime) {
  if (!carView->IsEngineCarStarted() || !navigationInProgress) return;
  engine::Transform& moved = *movedTransform;
  const glm::vec3 position = moved.Position();
  const glm::vec3 toTarget = targetPoint - position;

  if (engine::Angle(moved.Forward(), toTarget) > kAlignedDegrees) {
    // The cap is written to the car itself, so it outlasts the turn until a new speed is set.
    carView->ChangeActiveSpeed(std::clamp(carView->Speed(), 0.0f, maxTurnCarSpeed));
  }
  // Read after the cap, so both the step and the turn use the reduced speed.
  const float speed = carView->Speed();
  const float step = speed * deltaTime;

  const glm::vec3 direction = engine::SafeNormalize(toTarget);
  if (direction != glm::vec3(0.0f)) {
    // The turn grows with speed, so a standing car does not rotate on the spot.
    const float turn = speed / rotationDivider * deltaTime;
    const glm::vec3 forward = RotateTowards(moved.Forward(), direction, turn, turn);
    if (glm::length(forward) > 1e-6f) moved.SetRotation(engine::LookRotation(forward));
  }

  const glm::vec3 next = engine::MoveTowards(position, targetPoint, step);
  moved.SetPosition(next);
  // The exact comparison relies on MoveTowards returning the target itself once it is within
  // reach. One call takes at most one new waypoint.
  if (next == targetPoint) {
    if (!DequeueWaypoint()) CarArrived();
  }
}

}  // namespace game::vehicles
