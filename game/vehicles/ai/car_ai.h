#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine::physics {
class Collider;
}

namespace game::vehicles {

class CarView;
class ComponentCaster;
class ICarObstacle;
class ICityCarNavigationCenter;

// The driver of a traffic car: roams from random destination to random destination and
// keeps its speed below what the forward probe allows. Added to a car by the traffic centre.
class CarAI : public engine::Component {
 public:
  CarView* controlCar = nullptr;
  ComponentCaster* componentRaycaster = nullptr;
  ICityCarNavigationCenter* cityCarNavigationCenter = nullptr;
  float initialTopSpeed = 0.0f;

  // Cruising speed, route source, and the car's speed limit.
  void ConfigureAi(float speed, ICityCarNavigationCenter* requester);

  // The speed the probe allows: the cruising speed with nothing ahead (or an obstacle that
  // does not concern this car), 0 at the obstacle's full stopping distance or closer, and
  // linear in the hit distance in between.
  float GetCarSpeed();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnCarArrived();
  void OnCarCrash(CarView& car);

  engine::Ref<CarView> connected_;
  // The obstacle found above the last hit collider, while no component or parent changed.
  const engine::physics::Collider* lookedUp_ = nullptr;
  const ICarObstacle* lookedUpObstacle_ = nullptr;
  std::uint64_t lookedUpHierarchy_ = 0;
  std::uint64_t lookedUpComponents_ = 0;
};

}  // namespace game::vehicles
