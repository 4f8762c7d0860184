#pragma once

#include <memory>
#include <string>

#include "engine/di/context.h"
#include "game/level/level_container.h"

namespace game::scenes {

// The game scene's composition, in order: the road composition and the order loop (its view
// found in the scene, its controller, model and mini-game command factory); the progress
// decorators over the registered progress records (SaveablesInstaller runs before this); the
// data providers (the day's result); the level-end observer (GameObserver to its
// interfaces); the level generator over the scene's level container; the level controller,
// whose initialise hook starts the first day; the taxi board.
class GameSceneInstaller final : public engine::di::Installer {
 public:
  // The level container is the content asset of that name, loaded at composition.
  explicit GameSceneInstaller(std::string levelContainerName = "LevelContainer");
  explicit GameSceneInstaller(std::shared_ptr<level::LevelContainer> levelContainer);

  void InstallBindings(engine::di::Container& container) override;

 private:
  std::string levelContainerName_;
  std::shared_ptr<level::LevelContainer> levelContainer_;
};

}  // namespace game::scenes
