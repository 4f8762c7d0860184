#include "game/scenes/night_city/night_city_scene.h"

#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/scenes/cars/car_templates.h"
#include "game/scenes/cars/tile_trackers.h"
#include "game/scenes/city/city_builder.h"
#include "game/scenes/look/car_look.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/look/driving_camera.h"
#include "game/scenes/night_city/game_scene_installer.h"
#include "game/scenes/traffic/gps_builder.h"
#include "game/scenes/traffic/traffic_builder.h"
#include "game/scenes/traffic/traffic_installer.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"

namespace game::scenes {

void BuildNightCityScene(engine::Scene& scene) {
  // Each feature adds its part here, in composition order.
  const BuiltCity city = BuildCity(scene);
  AddTileTrackers(city);
  const CarModels cars = RegisterCarTemplates(scene.Manager().GetEngine().GetResources());
  const BuiltCar taxi = BuildTaxi(scene, cars.taxi);
  taxi.root->GetTransform().SetPositionAndRotation(city.taxiStartPosition, city.taxiStartRotation);
  // The look: the night city, the taxi's body, and the driving camera behind it.
  const auto& content = scene.Manager().GetEngine().GetResources().ContentFolder();
  BuildCityLook(scene, city::LoadCityLayout(content / city::CityLayout::FILE_NAME));
  BuildCarLook(*taxi.body, {kTaxiYellow, true, true, true});
  auto& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::render::Camera>().farClipPlane = 260.0f;
  camera.AddComponent<DrivingCamera>().target = taxi.body;
  // Traffic, lights, pedestrians and the taxi's GPS route (after the main camera).
  BuildTraffic(scene, city, cars, taxi.body->Attached<vehicles::CarView>());
  BuildGps(scene, *taxi.body->Attached<vehicles::CarFixedNavigation>());
  // The progress records are registered before the game scene's composition binds them.
  auto& context = scene.Extension<engine::di::SceneContext>();
  context.AddInstaller(std::make_shared<persistence::SaveablesInstaller>());
  context.AddInstaller(std::make_shared<GameSceneInstaller>());
  context.AddInstaller(std::make_shared<TrafficInstaller>());
}

}  // namespace game::scenes
