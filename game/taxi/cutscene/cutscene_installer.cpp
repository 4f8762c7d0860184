/*
 * Binds the cutscene's view and controller in a container, with passenger assets that were either
 * handed to the installer or are loaded by name.
 */
#include "game/taxi/cutscene/cutscene_installer.h"

#include "engine/scene/engine.h"
#include "game/taxi/cutscene/cutscene_controller.h"
#include "game/taxi/cutscene/cutscene_view.h"

namespace game::taxi {

CutsceneInstaller::CutsceneInstaller(std::string containerName, std::string configName)
    : containerName_(std::move(containerName)), configName_(std::move(configName)) {}

CutsceneInstaller::CutsceneInstaller(std::shared_ptr<PassengersContainer> container,
                                     std::shared_ptr<PassengerConfig> config)
    : passengers_(std::move(container)), config_(std::move(config)) {}

void CutsceneInstaller::InstallBindings(engine::di::Container& container) {
  auto& resources = container.GetEngine().GetResources();
  // Each asset is decided separately: one given to the constructor is used, a null one is loaded.
  // Loading comes before the bindings, so an asset that fails to load stops the installation with
  // nothing bound here.
  auto passengers = passengers_ ? passengers_ : LoadPassengersContainer(resources, containerName_);
  auto config = config_ ? config_ : LoadPassengerConfig(resources, configName_);
  container.Bind<CutsceneView>().UseSceneComponent();
  container.BindSelfAndInterfaces<CutsceneController>().Shared().WithArguments(passengers, config);
}

}  // namespace game::taxi
