#pragma once

#include <vector>

namespace engine {
class Scene;
}
namespace game::city {
class RoadLighterSwitcher;
}

namespace game::scenes {

struct BuiltCity;

// Distance of a light's barrier from the junction's edge, into the approaching road.
inline constexpr float LIGHT_BARRIER_SETBACK = 0.6f;
// Full width, height and depth of a barrier across the approaching lane.
inline constexpr float LIGHT_BARRIER_WIDTH = 3.0f;
inline constexpr float LIGHT_BARRIER_HEIGHT = 2.0f;
inline constexpr float LIGHT_BARRIER_DEPTH = 0.6f;

// A traffic light for every road entering every junction of the city: the barrier (a
// trigger on the "TrafficLights" layer across the approaching right-hand lane, facing the
// approaching cars) with its RoadLighter, and a pole on the pavement to the driver's right
// with red, amber and green lamps. The junction's switcher groups the lights along x and
// along z.
std::vector<city::RoadLighterSwitcher*> BuildTrafficLights(engine::Scene& scene,
                                                           const BuiltCity& city);

}  // namespace game::scenes
