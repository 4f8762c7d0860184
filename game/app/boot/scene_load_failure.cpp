/*
 * Stores a load failure as a service of the engine, where an empty reason stands for no failure.
 */
#include "game/app/boot/scene_load_failure.h"

#include "engine/scene/engine.h"

namespace game::app {

void SceneLoadFailure::Report(engine::Engine& engine, const std::string& sceneName,
                              const std::string& error) {
  SceneLoadFailure& failure = engine.Service<SceneLoadFailure>();
  // A later failure leaves the first reason in place but still asks for the quit.
  if (failure.reason.empty()) failure.reason = "scene " + sceneName + " cannot be loaded: " + error;
  engine.RequestQuit();
}

const SceneLoadFailure* SceneLoadFailure::Find(const engine::Engine& engine) {
  const SceneLoadFailure* failure = engine.FindService<SceneLoadFailure>();
  return failure && !failure->reason.empty() ? failure : nullptr;
}

}  // namespace game::app
