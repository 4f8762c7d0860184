#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

inline constexpr const char* kSplashScene = "Splash";

// The splash scene: a title card and its composition root, which opens "Loading".
void BuildSplashScene(engine::Scene& scene);
// The loading scene: a canvas with the loading bar and its composition root.
void BuildLoadingScene(engine::Scene& scene);

}  // namespace game::scenes
