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

inline constexpr const char* kPeopleDemoScene = "PeopleDemo";

// Every person look in a row on a pavement of the night city, each in another state (idle,
// walk, sitting idle, angry, happy, getting in), seen from the road.
void BuildPeopleDemo(engine::Scene& scene);

}  // namespace game::scenes
