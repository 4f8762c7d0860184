#pragma once

#include "game/scenes/cars/car_templates.h"
#include "game/scenes/night_city/dashboard.h"
#include "game/scenes/night_city/taxi_settings.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game::taxi {
class CarPlayer;
class CarPlayerCenterView;
class CarPlayerTutorial;
class TaxiBoardView;
}  // namespace game::taxi

namespace game::scenes {

// The player's side of the game scene.
struct TaxiRig {
  taxi::CarPlayer* player = nullptr;
  taxi::CarPlayerTutorial* tutorial = nullptr;
  taxi::CarPlayerCenterView* center = nullptr;
  taxi::TaxiBoardView* board = nullptr;
  Dashboard dashboard;
  engine::SceneObject* driveCamera = nullptr;
  engine::SceneObject* terminalCamera = nullptr;
  engine::SceneObject* caseCamera = nullptr;
};

// Makes the built taxi the player's: the player component and its lesson on the body, the
// passenger seat, the dashboard, the driving camera behind the taxi, the mini-game places
// with their cameras, and the order loop's view that names them all.
TaxiRig BuildTaxiRig(engine::Scene& scene, const BuiltCar& taxi, const TaxiSettings& settings);

}  // namespace game::scenes
