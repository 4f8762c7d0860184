#include "game/scenes/night_city/night_city_scene.h"

#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/payment/cash/case_controller.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/scenes/cars/car_templates.h"
#include "game/scenes/cars/tile_trackers.h"
#include "game/scenes/city/city_builder.h"
#include "game/scenes/cutscene/cutscene_rig.h"
#include "game/scenes/look/car_look.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/night_city/game_scene_installer.h"
#include "game/scenes/night_city/stand_ins.h"
#include "game/scenes/night_city/taxi_rig.h"
#include "game/scenes/night_city/taxi_settings.h"
#include "game/scenes/suitcase/suitcase_builder.h"
#include "game/scenes/terminal/card_terminal.h"
#include "game/scenes/traffic/gps_builder.h"
#include "game/scenes/traffic/traffic_builder.h"
#include "game/scenes/traffic/traffic_installer.h"
#include "game/taxi/cutscene/cutscene_installer.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"

namespace game::scenes {

void BuildNightCityObjects(engine::Scene& scene, const NightCityComposition& composition) {
  // Each feature adds its part here.
  const BuiltCity city = BuildCity(scene);
  AddTileTrackers(city);
  auto& resources = scene.Manager().GetEngine().GetResources();
  const CarModels cars = RegisterCarTemplates(resources);
  const BuiltCar taxi = BuildTaxi(scene, cars.taxi);
  taxi.root->GetTransform().SetPositionAndRotation(city.taxiStartPosition, city.taxiStartRotation);
  // The look: the night city and the taxi's body.
  const auto& content = resources.ContentFolder();
  BuildCityLook(scene, city::LoadCityLayout(content / city::CityLayout::FILE_NAME));
  BuildCarLook(*taxi.body, {kTaxiYellow, true, true, true});
  // The player's taxi, its dashboard, the cameras and the order loop's view.
  const TaxiRig rig = BuildTaxiRig(scene, taxi, LoadTaxiSettings(content));
  // Traffic, lights and pedestrians; the taxi's route lines on the road and on the map.
  if (composition.traffic)
    BuildTraffic(scene, city, cars, taxi.body->Attached<vehicles::CarView>());
  BuildGpsRoute(scene, *taxi.body->Attached<vehicles::CarFixedNavigation>(),
                scene.FindObject("GPS Camera"), kGpsLayer);
  // The pick-up scene: cutscene taxi, passenger marks and templates (inactive until a pick-up).
  BuildCutsceneRig(scene);
  // The card terminal, hidden until a card payment places it and shows it to the terminal
  // camera.
  BuildCardTerminal(scene, *payment::card::LoadTerminalConfig(resources),
                    rig.terminalCamera->Attached<engine::render::Camera>());
  // The cash suitcase, hidden until a cash payment places it before the case camera.
  BuildSuitcase(scene);
}

void AddNightCityInstallers(engine::Scene& scene, const NightCityComposition& composition) {
  auto& context = scene.Extension<engine::di::SceneContext>();
  // The progress records are registered before the game scene's composition binds them.
  context.AddInstaller(std::make_shared<persistence::SaveablesInstaller>());
  context.AddInstaller(std::make_shared<GameSceneInstaller>());
  if (composition.traffic) context.AddInstaller(std::make_shared<TrafficInstaller>());
  context.AddInstaller(std::make_shared<taxi::CutsceneInstaller>());
  if (composition.paymentMiniGames) {
    context.AddInstaller(MakeCardTerminalInstaller(
        payment::card::LoadTerminalConfig(scene.Manager().GetEngine().GetResources())));
    context.AddInstaller(std::make_shared<payment::cash::SuitcaseInstaller>());
  }
  for (const auto& installer : composition.extra) context.AddInstaller(installer);
  // Last: stand-ins for whatever of those is not installed.
  context.AddInstaller(std::make_shared<StandInsInstaller>());
}

void BuildNightCityScene(engine::Scene& scene) {
  BuildNightCityObjects(scene);
  AddNightCityInstallers(scene);
}

}  // namespace game::scenes
