#pragma once

#include "engine/di/hooks.h"
#include "game/app/boot/scene_loader.h"

namespace game::app {

// Drives a scene's part of the boot: once the scene's container is composed, its initialise
// hook runs the scene's flow.
class BaseSceneIniter : public engine::di::IInitializable {
 public:
  explicit BaseSceneIniter(SceneLoader& sceneLoader) : sceneLoader_(sceneLoader) {}

  void Initialize() override { RunSceneFlow(); }
  virtual void RunSceneFlow() = 0;

 protected:
  SceneLoader& SceneLoaderRef() const { return sceneLoader_; }

 private:
  SceneLoader& sceneLoader_;
};

// Opens the loading scene (which closes the splash scene).
class SplashSceneIniter final : public BaseSceneIniter {
 public:
  using Dependencies = engine::di::Types<SceneLoader>;
  explicit SplashSceneIniter(SceneLoader& sceneLoader) : BaseSceneIniter(sceneLoader) {}

  void RunSceneFlow() override;
};

}  // namespace game::app
