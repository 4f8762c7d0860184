/*
 * Declares how the game scene's services are made and which interfaces they answer to, so that the
 * container can connect them. Two views come from components already in the scene, so the scene's
 * objects must provide them. Bindings are mostly descriptions, but the level container is settled
 * during installation itself.
 */
#include "game/scenes/night_city/game_scene_installer.h"

#include "engine/scene/engine.h"
#include "game/city/city_road_installer.h"
#include "game/level/game_observer.h"
#include "game/level/level_assets.h"
#include "game/level/level_controller.h"
#include "game/level/level_generator.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/taxi/board/taxi_board.h"
#include "game/taxi/center/car_player_center_controller.h"
#include "game/taxi/center/car_player_center_model.h"
#include "game/taxi/center/car_player_center_view.h"
#include "game/taxi/center/mini_game_commands.h"
#include "game/taxi/result/level_result.h"
#include "game/ui/hud/widget_data_providers.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::scenes {

// Leaves the container pointer null, which tells InstallBindings to load the asset by name.
GameSceneInstaller::GameSceneInstaller(std::string levelContainerName)
    : levelContainerName_(std::move(levelContainerName)) {}

// A container given here is used as it is, and no level asset is loaded.
GameSceneInstaller::GameSceneInstaller(std::shared_ptr<level::LevelContainer> levelContainer)
    : levelContainer_(std::move(levelContainer)) {}

void GameSceneInstaller::InstallBindings(engine::di::Container& container) {
  city::CityRoadInstaller().InstallBindings(container);
  container.BindInterfaces<vehicles::CityCarNavigationCenter>().Shared();
  // The order loop.
  container.Bind<taxi::CarPlayerCenterView>().UseSceneComponent().Shared();
  container.BindSelfAndInterfaces<taxi::CarPlayerCenterController>().Shared();
  container.Bind<taxi::CarPlayerCenterModel>().Shared();
  container.Bind<taxi::GameCommandFactory>().Shared();

  // Relies on progress records that an earlier installer has registered.
  persistence::BindProgressDecorators(container);

  ui::BindWidgetDataProviders(container);
  container.BindSelfAndInterfaces<taxi::LevelResultProvider, taxi::ILevelResult>().Shared();

  container.BindInterfaces<level::GameObserver>().Shared();

  // Resolved now rather than on first use, so a problem with the asset surfaces while the scene is
  // being composed.
  auto levelContainer =
      levelContainer_
          ? levelContainer_
          : level::LoadLevelContainer(container.GetEngine().GetResources(), levelContainerName_);
  container.Bind<level::LevelGenerator>().Shared().WithArguments(levelContainer);

  // Its initialise hook starts the first day.
  container.BindInterfaces<level::LevelController>().Shared();

  container.Bind<taxi::TaxiBoardView>().UseSceneComponent().Shared();
  container.BindInterfaces<taxi::TaxiBoardController>().Shared();
}

}  // namespace game::scenes
