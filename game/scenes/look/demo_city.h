#pragma once

#include "engine/scene/scene.h"

namespace game::scenes {

// Name of the look demo scene: a small night city with traffic, seen from a driving camera.
inline constexpr const char* kCityLookDemoScene = "CityLookDemo";

// Builds the look demo into `scene`.
void BuildCityLookDemo(engine::Scene& scene);

}  // namespace game::scenes
