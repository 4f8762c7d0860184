/*
 * Holds a car's state and announces its changes to listeners. Setters validate or clamp the value
 * and store it before raising an event, so a handler can read the new state straight from the car.
 * The speed limit has to be configured before the first speed is set.
 */
#include "game/vehicles/car/car_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_direction.h"

namespace game::vehicles {

void CarView::OnCreate() {
  carRigidbody = Attached<engine::physics::RigidBody>();
}

glm::vec3 CarView::Position() const {
  return GetTransform().Position();
}

glm::ivec2 CarView::CarDirection() const {
  return CarDirectionFromForward(GetTransform().Forward());
}

void CarView::LoadCarPath(const std::vector<city::RoadTile*>& tiles) {
  std::vector<glm::vec3> centres;
  centres.reserve(tiles.size());
  for (const city::RoadTile* tile : tiles) centres.push_back(tile->Position());
  // Replaced in one move before onCarLoad, because the navigation handlers read LoadedPath()
  // inside that event.
  loadedPath = std::move(centres);
  onCarLoad();
}

bool CarView::ShouldHandleSpeed(const engine::Transform& /*transform*/) const {
  return true;
}

void CarView::CarArrive() {
  onCarArrived();
}

void CarView::CarCrashed() {
  onCarCrash(*this);
}

void CarView::EnemyHit() {
  onCarHit();
}

void CarView::CarEngineStart() {
  isEngineStarted = true;
  onCarEngineStart();
}

void CarView::CarEngineStop() {
  isEngineStarted = false;
  onCarEngineStop();
}

void CarView::ChangeRoadSide(float side) {
  roadSide = std::clamp(side, -1.0f, 1.0f);
  onRoadSideChange();
}

void CarView::ChangeActiveSpeed(float activeSpeed) {
  // The negated test also catches NaN, which a plain maxSpeed < 0 would let through. It also
  // guarantees the ordered bounds that std::clamp needs below.
  if (!(maxSpeed >= 0.0f)) {
    throw std::logic_error(fmt::format(
        "car '{}' has no speed limit (maxSpeed {}): call ChangeMaxSpeed before setting a speed",
        Object().Name(), maxSpeed));
  }
  speed = std::clamp(activeSpeed, 0.0f, maxSpeed);
}

void CarView::ChangeMaxSpeed(float max) {
  // Zero is accepted and pins the car at rest; infinity is refused, as speed / maxSpeed would lose
  // its meaning.
  if (!(max >= 0.0f) || !std::isfinite(max)) {
    throw std::invalid_argument(fmt::format(
        "car '{}': speed limit must be a non-negative number, got {}", Object().Name(), max));
  }
  maxSpeed = max;
}

void CarView::SetCarActive(bool isActive) {
  Object().SetActive(isActive);
}

float CarView::NormalizedSpeed() const {
  // The test avoids dividing by a zero limit and keeps the unconfigured -1 from giving a negative
  // ratio.
  return maxSpeed > 0.0f ? speed / maxSpeed : 0.0f;
}

}  // namespace game::vehicles
