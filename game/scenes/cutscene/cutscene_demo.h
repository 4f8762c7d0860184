#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

inline constexpr const char* kCutsceneDemoScene = "CutsceneDemo";

// The pick-up cutscene on the taxi's start tile of the night city, seen from the road
// behind the taxi, played again and again with passengers chosen from the content's
// container (the returned copy is dropped as the taxi board would after payment).
void BuildCutsceneDemo(engine::Scene& scene);

}  // namespace game::scenes
