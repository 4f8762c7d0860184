#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// A block on a tiled floor, steered by dragging: it turns towards the drag and keeps going
// ahead once the finger lifts; its trail shows the path.
inline constexpr const char* kTouchSteerDemoScene = "TouchSteerDemo";

// The same with a scripted finger that drags to the right, then lets go.
inline constexpr const char* kTouchSteerDemoDragScene = "TouchSteerDemoDrag";

void BuildTouchSteerDemo(engine::Scene& scene);
void BuildTouchSteerDemoDrag(engine::Scene& scene);

}  // namespace game::scenes
