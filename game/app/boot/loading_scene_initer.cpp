/*
 * Runs the loading scene's flow as a coroutine that moves the bar around two scene loads. The
 * coroutine ends once it has asked for the full bar; the unload comes later, from the bar's event.
 */
#include "game/app/boot/loading_scene_initer.h"

#include "engine/async/when_all.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game::app {

namespace {
long long Frame() {
  return static_cast<long long>(engine::Engine::Current().GetClock().FrameCount());
}
}  // namespace

LoadingSceneIniter::LoadingSceneIniter(LoadingBarWidget& loadingBarWidget, SceneLoader& sceneLoader)
    : BaseSceneIniter(sceneLoader), loadingBarWidget_(&loadingBarWidget) {}

void LoadingSceneIniter::RunSceneFlow() {
  flow_ = LoadWorkingScenes();
  flow_.Forget();
}

engine::async::Task<> LoadingSceneIniter::LoadWorkingScenes() {
  // Subscribed before any fill starts; Dispose removes the same pair of object and method.
  loadingBarWidget_->OnProgressBarFilled.Add(this, &LoadingSceneIniter::UnloadCurrentScene);
  loadingBarWidget_->UpdateProgress(0.9f);
  engine::log::Info("Loading: {} and {} (frame {})",
                    SceneLoader::GetSceneNameByType(SceneType::NightCityNew),
                    SceneLoader::GetSceneNameByType(SceneType::Ui), Frame());
  // Both loads are started before either is awaited, so they overlap.
  auto city =
      SceneLoaderRef().LoadSceneAsync(SceneType::NightCityNew, engine::LoadSceneMode::Additive);
  auto ui = SceneLoaderRef().LoadSceneAsync(SceneType::Ui, engine::LoadSceneMode::Additive);
  // Resumes when both loads have been allowed to activate, which can be before the scenes are
  // active.
  co_await engine::async::WhenAll(city, ui);
  engine::log::Info("Loading: scenes ready (frame {})", Frame());
  loadingBarWidget_->UpdateProgress(1.0f);
}

void LoadingSceneIniter::UnloadCurrentScene() {
  engine::log::Info("Loading: bar filled, unloading {} (frame {})",
                    SceneLoader::GetSceneNameByType(SceneType::Loading), Frame());
  SceneLoaderRef().UnloadSceneAsync(SceneType::Loading);
}

void LoadingSceneIniter::Dispose() {
  engine::log::Info("Loading: scene closed (frame {})", Frame());
  loadingBarWidget_->OnProgressBarFilled.Remove(this, &LoadingSceneIniter::UnloadCurrentScene);
}

}  // namespace game::app
