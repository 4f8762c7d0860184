#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game::app {

// Why a working scene of the game could not be loaded (its content is broken, its saves
// cannot be written). Kept as a service of the engine, which is asked to quit: the game
// cannot go on without the scene, and the app ends with this reason.
struct SceneLoadFailure {
  std::string reason;  // the first failure

  // Records the failure (the first one counts) and asks the engine to quit.
  static void Report(engine::Engine& engine, const std::string& sceneName,
                     const std::string& error);
  // The recorded failure, or nullptr when every load went well.
  static const SceneLoadFailure* Find(const engine::Engine& engine);
};

}  // namespace game::app
