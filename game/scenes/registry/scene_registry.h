#pragma once

namespace engine {
class SceneManager;
}

namespace game::scenes {

// Registers the game's scenes: the splash scene first (the one the engine opens), then
// "Loading", "NightCityNew" and "Ui".
void RegisterScenes(engine::SceneManager& scenes);

}  // namespace game::scenes
