#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

inline constexpr const char* kTriangulationDemoScene = "TriangulationDemo";

// A concave outline, its triangles (each in its own shade) and its edges on the left; the
// convex hull of a cloud of randomly placed cubes on the right.
void BuildTriangulationDemo(engine::Scene& scene);

}  // namespace game::scenes
