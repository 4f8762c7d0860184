#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The user-interface scene "Ui": windows, heads-up display and coin picker, and its
// composition root. Its container's parent is the game scene's.
void BuildUiScene(engine::Scene& scene);

// The canvas's reference: a portrait phone, matched half on width and half on height, so
// the same layout reads on a phone and in a 1280 × 720 window.
inline constexpr float kUiReferenceWidth = 1080.0f;
inline constexpr float kUiReferenceHeight = 1920.0f;
inline constexpr float kUiMatch = 0.5f;

}  // namespace game::scenes
