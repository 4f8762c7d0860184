#pragma once

#include "engine/async/task.h"
#include "engine/di/hooks.h"
#include "game/app/boot/base_scene_initer.h"
#include "game/app/boot/loading_bar_widget.h"

namespace game::app {

// Fills the bar to 90 %, loads the game and interface scenes together, fills the bar to
// 100 % and, once that fill has finished, unloads the loading scene.
class LoadingSceneIniter final : public BaseSceneIniter, public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<LoadingBarWidget, SceneLoader>;
  LoadingSceneIniter(LoadingBarWidget& loadingBarWidget, SceneLoader& sceneLoader);

  // Starts the flow without waiting for it; a failure is logged and ends the flow.
  void RunSceneFlow() override;
  void UnloadCurrentScene();
  void Dispose() override;

  // The running flow (for tests).
  const engine::async::Task<>& Flow() const { return flow_; }

 private:
  engine::async::Task<> LoadWorkingScenes();

  // A component of this scene: alive for the whole flow (which ends when the scene unloads)
  // and still in memory when the container is disposed.
  LoadingBarWidget* loadingBarWidget_;
  engine::async::Task<> flow_;
};

}  // namespace game::app
