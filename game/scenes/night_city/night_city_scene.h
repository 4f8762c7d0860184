#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The game scene "NightCityNew": the city, its traffic, the taxi and the order loop, and the
// game scene's composition root.
void BuildNightCityScene(engine::Scene& scene);

}  // namespace game::scenes
