#include "game/scenes/night_city/game_scene_installer.h"

#include "engine/scene/engine.h"
#include "game/city/city_road_installer.h"
#include "game/level/game_observer.h"
#include "game/level/level_assets.h"
#include "game/level/level_generator.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/ui/hud/widget_data_providers.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::scenes {

GameSceneInstaller::GameSceneInstaller(std::string levelContainerName)
    : levelContainerName_(std::move(levelContainerName)) {}

GameSceneInstaller::GameSceneInstaller(std::shared_ptr<level::LevelContainer> levelContainer)
    : levelContainer_(std::move(levelContainer)) {}

void GameSceneInstaller::InstallBindings(engine::di::Container& container) {
  city::CityRoadInstaller().InstallBindings(container);
  container.BindInterfaces<vehicles::CityCarNavigationCenter>().Shared();

  persistence::BindProgressDecorators(container);

  ui::BindWidgetDataProviders(container);
  // The level-result provider comes here.

  container.BindInterfaces<level::GameObserver>().Shared();

  auto levelContainer =
      levelContainer_
          ? levelContainer_
          : level::LoadLevelContainer(container.GetEngine().GetResources(), levelContainerName_);
  container.Bind<level::LevelGenerator>().Shared().WithArguments(levelContainer);

  // The level controller (which starts the first day) and the taxi board come here.
}

}  // namespace game::scenes
