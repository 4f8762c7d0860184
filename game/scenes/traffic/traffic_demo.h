#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

inline constexpr const char* kTrafficDemoScene = "TrafficDemo";
inline constexpr const char* kTrafficJunctionDemoScene = "TrafficJunctionDemo";

// The traffic of the game scene (20 cars, the lights, pedestrians) around a taxi that drives
// from random destination to random destination with its GPS route shown (the lane line and
// the minimap), seen from the driving camera.
void BuildTrafficDemo(engine::Scene& scene);
// The same, seen from a fixed camera at the first junction ahead of the taxi's start.
void BuildTrafficJunctionDemo(engine::Scene& scene);

}  // namespace game::scenes
