/*
 * Ties scene names to the functions that build them; apart from the splash scene, the names come
 * from SceneLoader's own type lookup, so registering and loading by type cannot drift apart in
 * spelling.
 */
#include "game/scenes/registry/scene_registry.h"

#include "engine/scene/scene_manager.h"
#include "game/app/boot/scene_loader.h"
#include "game/scenes/boot/boot_scenes.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/scenes/ui/ui_scene.h"

namespace game::scenes {

void RegisterScenes(engine::SceneManager& scenes) {
  using app::SceneLoader;
  using app::SceneType;
  scenes.RegisterScene(kSplashScene, BuildSplashScene);
  scenes.RegisterScene(SceneLoader::GetSceneNameByType(SceneType::Loading), BuildLoadingScene);
  scenes.RegisterScene(SceneLoader::GetSceneNameByType(SceneType::NightCityNew),
                       BuildNightCityScene);
  scenes.RegisterScene(SceneLoader::GetSceneNameByType(SceneType::Ui), BuildUiScene);
}

}  // namespace game::scenes
