#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The game scene "NightCityNew": the city, its traffic, the taxi and the order loop, and the
// game scene's composition root.
void BuildNightCityScene(engine::Scene& scene);

// The scene's objects alone, without its composition roots (for tests that compose the
// scene their own way).
void BuildNightCityObjects(engine::Scene& scene);

}  // namespace game::scenes
