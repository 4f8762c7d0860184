#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The suitcase on its own, seen through the case camera: a game of fare 37 starts at once
// and a new one after each win.
inline constexpr const char* kCashSuitcaseDemoScene = "CashSuitcaseDemo";
// The same, with a scripted finger that picks up a 5 and holds it over the tray.
inline constexpr const char* kCashSuitcaseDragDemoScene = "CashSuitcaseDemoDrag";

void BuildCashSuitcaseDemo(engine::Scene& scene);
void BuildCashSuitcaseDragDemo(engine::Scene& scene);

}  // namespace game::scenes
