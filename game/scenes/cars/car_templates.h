#pragma once

#include <string>
#include <vector>

#include "game/scenes/cars/car_models.h"

namespace engine {
class Resources;
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace game::scenes {

// What a built car is made of, for the code that places it and for tests.
struct BuiltCar {
  engine::SceneObject* root = nullptr;  // placed and moved by its owner
  engine::SceneObject* body = nullptr;  // carries the CarView (the root for traffic cars)
};

// The taxi: a root moved along the road's centre line by CarFixedNavigation and, under it, the
// body with CarView, a kinematic body, the hull (which the tile trackers see), the front
// trigger with CarWeapon, the forward box probe, health, the lane-change lean and the
// speedometer needle.
BuiltCar BuildTaxi(engine::Scene& scene, const TaxiModel& model,
                   engine::Transform* parent = nullptr);

// A traffic car: a dynamic body on four raycast wheels with VehiclePhysics, driven by
// CarAgentNavigation; hull and bumpers (health pieces), box probe and health.
BuiltCar BuildTrafficCar(engine::Scene& scene, const TrafficCarModel& model,
                         engine::Transform* parent = nullptr);

// The body object of a car template's root (the root itself for traffic cars).
engine::SceneObject& CarBodyOf(engine::SceneObject& root);

// Registers the taxi and every traffic model as templates under their names, and each
// model's CarHealthConfig as a data asset named "<template>Health".
void RegisterCarTemplates(engine::Resources& resources, const CarModels& models);
// The same with the models of the content folder (throws engine::content::ContentError).
CarModels RegisterCarTemplates(engine::Resources& resources);

// Names of the traffic templates in content order.
std::vector<std::string> TrafficTemplateNames(const CarModels& models);

inline constexpr const char* TAXI_BODY_NAME = "Body";

}  // namespace game::scenes
