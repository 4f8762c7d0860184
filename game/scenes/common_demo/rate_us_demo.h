#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The rate-us prompt over the profile's level: one button asks for the prompt (shown from
// level 3 until rated), the other raises the level.
inline constexpr const char* kRateUsDemoScene = "RateUsDemo";
// The same with the prompt asked for at level 3 and four stars chosen.
inline constexpr const char* kRateUsDemoStarsScene = "RateUsDemoStars";

void BuildRateUsDemo(engine::Scene& scene);
void BuildRateUsDemoStars(engine::Scene& scene);

}  // namespace game::scenes
