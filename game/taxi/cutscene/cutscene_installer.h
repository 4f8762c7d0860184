#pragma once

#include <memory>
#include <string>

#include "engine/di/context.h"
#include "game/taxi/cutscene/passenger_assets.h"

namespace game::taxi {

// The cutscene's composition in the game scene: the CutsceneView found in the scene, and
// CutsceneController to its interfaces and itself (one shared instance) with the passengers
// container and the passenger configuration.
class CutsceneInstaller final : public engine::di::Installer {
 public:
  // The content assets of those names, loaded at composition.
  explicit CutsceneInstaller(std::string containerName = "PassengersContainer",
                             std::string configName = "PassengerConfig");
  CutsceneInstaller(std::shared_ptr<PassengersContainer> container,
                    std::shared_ptr<PassengerConfig> config);

  void InstallBindings(engine::di::Container& container) override;

 private:
  std::string containerName_;
  std::string configName_;
  std::shared_ptr<PassengersContainer> passengers_;
  std::shared_ptr<PassengerConfig> config_;
};

}  // namespace game::taxi
