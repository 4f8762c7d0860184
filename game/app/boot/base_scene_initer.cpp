/*
 * Moves the game on from the splash scene by asking for the loading scene by its name.
 */
#include "game/app/boot/base_scene_initer.h"

#include "engine/core/log.h"

namespace game::app {

void SplashSceneIniter::RunSceneFlow() {
  engine::log::Info("Splash: opening {}", SceneLoader::GetSceneNameByType(SceneType::Loading));
  SceneLoaderRef().LoadScene(SceneLoader::GetSceneNameByType(SceneType::Loading));
}

}  // namespace game::app
