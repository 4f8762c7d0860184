/*
 * Drives one car by reacting to it: while the engine runs, each update passes the speed allowed by
 * the forward probe to the car, an arrival requests the next random route, and a crash stops the
 * engine. OnCreate finds the car and probe on the same object and subscribes; OnDestroy undoes the
 * subscriptions.
 */
#include "game/vehicles/ai/car_ai.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/vehicles/car/car_obstacle.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/component_caster.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::vehicles {

void CarAI::ConfigureAi(float speed, ICityCarNavigationCenter* requester) {
  initialTopSpeed = speed;
  cityCarNavigationCenter = requester;
  if (controlCar != nullptr) controlCar->ChangeMaxSpeed(speed);
}

// With a cruising speed of 24, a cast distance of 10 and a full stopping distance of 3, a hit at 5
// gives 12. A hit at 3 gives 0, while one just beyond 3 gives about 7.2, so the speed drops in a
// step there.
float CarAI::GetCarSpeed() {
  if (componentRaycaster == nullptr) return initialTopSpeed;
  engine::physics::Collider* hit = nullptr;
  float distance = 0.0f;
  if (!componentRaycaster->TryCast(hit, distance) || hit == nullptr) return initialTopSpeed;
  const engine::SceneManager& scenes = hit->Object().Manager();
  // The parent search is repeated only for a different collider or after a version change, which
  // also limits how long the plain obstacle pointer is reused.
  if (hit != lookedUp_ || scenes.HierarchyVersion() != lookedUpHierarchy_ ||
      scenes.ComponentVersion() != lookedUpComponents_) {
    lookedUp_ = hit;
    lookedUpObstacle_ = hit->Object().AttachedInParent<ICarObstacle>(true);
    lookedUpHierarchy_ = scenes.HierarchyVersion();
    lookedUpComponents_ = scenes.ComponentVersion();
  }
  const ICarObstacle* obstacle = lookedUpObstacle_;
  if (obstacle == nullptr || !obstacle->ShouldHandleSpeed(GetTransform())) {
    return initialTopSpeed;
  }
  if (distance <= obstacle->FullStoppingDistance()) return 0.0f;
  const float cast = componentRaycaster->CastDistance();
  // A cast distance of zero gives the full speed instead of a division by zero.
  const float ratio = cast > 0.0f ? std::clamp(distance / cast, 0.0f, 1.0f) : 1.0f;
  return initialTopSpeed * ratio;
}

void CarAI::OnCreate() {
  controlCar = Attached<CarView>();
  componentRaycaster = Attached<ComponentCaster>();
  if (controlCar != nullptr) {
    // Remembers which car was subscribed to, since controlCar is public and can be reassigned.
    connected_ = controlCar;
    controlCar->onCarArrived.Add(this, &CarAI::OnCarArrived);
    controlCar->onCarCrash.Add(this, &CarAI::OnCarCrash);
  }
}

void CarAI::OnDestroy() {
  // Null if the car was destroyed first, leaving nothing to unsubscribe from.
  if (CarView* car = connected_.Get()) {
    car->onCarArrived.RemoveAll(this);
    car->onCarCrash.RemoveAll(this);
  }
  connected_ = nullptr;
}

void CarAI::Update() {
  if (controlCar == nullptr || !controlCar->IsEngineCarStarted()) return;
  controlCar->ChangeActiveSpeed(GetCarSpeed());
}

void CarAI::OnCarArrived() {
  if (cityCarNavigationCenter != nullptr && controlCar != nullptr) {
    cityCarNavigationCenter->RequestRandomPath(*controlCar);
  }
}

void CarAI::OnCarCrash(CarView& car) {
  car.CarEngineStop();
}

}  // namespace game::vehicles
