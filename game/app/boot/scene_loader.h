#pragma once

#include <string>

#include "engine/async/task.h"
#include "engine/scene/scene_manager.h"
#include "game/app/boot/scene_type.h"

namespace game::app {

// Loads and unloads the game's scenes through the engine's scene manager. Stateless; one
// shared instance lives in the project container.
class SceneLoader {
 public:
  // Loads `name` at once in single mode (every open scene is closed).
  void LoadScene(const std::string& name);

  // Starts a background load with activation held back; completes as soon as the engine
  // reports the 0.9 mark, after allowing activation (the scene becomes active on a later
  // frame). An unknown scene faults the operation. When the scene then fails to build or
  // compose, the failure is reported as a SceneLoadFailure and the engine asked to quit.
  engine::async::Task<> LoadSceneAsync(SceneType sceneType, engine::LoadSceneMode mode);

  // Starts unloading the scene and returns at once.
  void UnloadSceneAsync(SceneType sceneType);

  // The member's name ("Loading", "NightCityNew", "Ui"); a value outside the enumeration
  // gives its number.
  static std::string GetSceneNameByType(SceneType type);
};

}  // namespace game::app
