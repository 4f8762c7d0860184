#pragma once

#include "engine/scene/scene.h"

namespace game::scenes {

// Name of the look demo scene: a small night city with traffic, seen from a driving camera.
inline constexpr const char* kCityLookDemoScene = "CityLookDemo";

// The same city seen from high above.
inline constexpr const char* kCityLookAboveScene = "CityLookDemoAbove";

// Builds the look demo into `scene`.
void BuildCityLookDemo(engine::Scene& scene);
void BuildCityLookDemoAbove(engine::Scene& scene);

}  // namespace game::scenes
