#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/vehicles/car/car_health_config.h"
#include "game/vehicles/car/hittable.h"

namespace game::vehicles {

class CarView;

// Takes the hits of a car: each one pushes the body and pitches it at random; after
// `config.health` accepted hits the car crashes, once. An unbreakable car ignores hits.
class CarHealth : public engine::Component, public IHittable {
 public:
  std::shared_ptr<const CarHealthConfig> config;
  bool carCrashed = false;
  CarView* myCar = nullptr;
  std::int32_t remainHealth = 0;

  void ApplyHit(const glm::vec3& point, const glm::vec3& velocity) override;

 protected:
  // Takes the car and the health budget. Without a config it logs an error and ignores hits.
  void OnCreate() override;
};

// A collider of a car (bumper, door) whose hits count against the car's health.
class CarHealthPiece : public engine::Component, public IHittable {
 public:
  engine::Ref<CarHealth> carHealth;

  // Forwards to carHealth when it is set; does nothing otherwise.
  void ApplyHit(const glm::vec3& point, const glm::vec3& velocity) override;
};

}  // namespace game::vehicles
