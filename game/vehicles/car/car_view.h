#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/vehicles/car/car_obstacle.h"
#include "game/vehicles/car/city_car.h"

namespace engine::physics {
class RigidBody;
}

namespace game::vehicles {

// The shared state and events of every car of the city: lane side, speeds, engine state and
// the loaded route. Controllers drive it; navigation and visuals listen to its events.
class CarView : public engine::Component, public ICarObstacle, public ICityCar {
 public:
  using CarCrashEvent = engine::Event<CarView&>;

  // Lane position across the road: +1 right-hand lane, -1 left-hand lane.
  float roadSide = 1.0f;
  // World units per second, within [0, maxSpeed].
  float speed = 0.0f;
  engine::Event<> onCarLoad;
  engine::Event<> onCarEngineStart;
  engine::Event<> onCarEngineStop;
  engine::Event<> onCarArrived;
  engine::Event<> onCarHit;
  CarCrashEvent onCarCrash;
  engine::Event<> onRoadSideChange;
  // The body on this object, taken when the component awakes (may be absent).
  engine::physics::RigidBody* carRigidbody = nullptr;
  // Centres of the route's tiles in driving order.
  std::vector<glm::vec3> loadedPath;
  bool isEngineStarted = false;
  // Speed limit; -1 until a controller configures it.
  float maxSpeed = -1.0f;

  // ICityCar
  glm::vec3 Position() const override;
  glm::ivec2 CarDirection() const override;
  void LoadCarPath(const std::vector<city::RoadTile*>& tiles) override;

  // ICarObstacle: every car is one, and a car stops 2 units short of it.
  bool ShouldHandleSpeed(const engine::Transform& transform) const override;
  float FullStoppingDistance() const override { return kFullStoppingDistance; }

  void CarArrive();
  void CarCrashed();
  void EnemyHit();
  void CarEngineStart();
  void CarEngineStop();
  // Stores the side clamped to [-1, 1] and raises onRoadSideChange on every call.
  void ChangeRoadSide(float side);
  // Stores the speed clamped to [0, maxSpeed]. Throws std::logic_error while maxSpeed is
  // not configured.
  void ChangeActiveSpeed(float activeSpeed);
  // Throws std::invalid_argument for a negative or non-finite limit.
  void ChangeMaxSpeed(float max);
  void SetCarActive(bool isActive);

  float RoadSide() const { return roadSide; }
  float Speed() const { return speed; }
  bool IsEngineCarStarted() const { return isEngineStarted; }
  engine::physics::RigidBody* CarRigidbody() const { return carRigidbody; }
  const std::vector<glm::vec3>& LoadedPath() const { return loadedPath; }
  // speed / maxSpeed; 0 while the limit is not positive.
  float NormalizedSpeed() const;

  static constexpr float kFullStoppingDistance = 2.0f;

 protected:
  void OnCreate() override;
};

}  // namespace game::vehicles
