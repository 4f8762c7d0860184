/*
 * Passes scene requests to the engine's scene manager by name. A background load is followed by
 * two tasks: the caller's ends at the activation mark, while a detached one polls the same
 * operation each frame until it is done and reports its error.
 */
#include "game/app/boot/scene_loader.h"

#include "engine/async/delay.h"
#include "engine/scene/engine.h"
#include "game/app/boot/scene_load_failure.h"

namespace game::app {

namespace {
// The engine holds a background load at this progress until activation is allowed.
constexpr float kActivationMark = 0.9f;

// A working scene that fails to load ends the game (see SceneLoadFailure).
engine::async::Task<> ReportFailure(std::shared_ptr<engine::SceneLoadOperation> operation) {
  while (!operation->IsDone()) co_await engine::async::NextFrame();
  if (!operation->Error().empty()) {
    SceneLoadFailure::Report(engine::Engine::Current(), operation->SceneName(), operation->Error());
  }
}
}  // namespace

void SceneLoader::LoadScene(const std::string& name) {
  engine::Engine::Current().Scenes().LoadScene(name, engine::LoadSceneMode::Single);
}

engine::async::Task<> SceneLoader::LoadSceneAsync(SceneType sceneType, engine::LoadSceneMode mode) {
  auto operation =
      engine::Engine::Current().Scenes().LoadSceneAsync(GetSceneNameByType(sceneType), mode);
  // Set before the first wait, so the load cannot activate the scene ahead of the mark.
  operation->SetAllowSceneActivation(false);
  while (operation->Progress() < kActivationMark) co_await engine::async::NextFrame();
  operation->SetAllowSceneActivation(true);
  // Not awaited, so the caller does not wait for activation; the shared pointer passed along keeps
  // the operation alive.
  ReportFailure(operation).Forget();
}

void SceneLoader::UnloadSceneAsync(SceneType sceneType) {
  engine::Engine::Current().Scenes().UnloadSceneAsync(GetSceneNameByType(sceneType));
}

std::string SceneLoader::GetSceneNameByType(SceneType type) {
  switch (type) {
    case SceneType::Loading:
      return "Loading";
    case SceneType::NightCityNew:
      return "NightCityNew";
    case SceneType::Ui:
      return "Ui";
  }
  // Reached by a value outside the enumeration: 7 gives "7".
  return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace game::app
