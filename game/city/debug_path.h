#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "game/city/road_tile.h"

namespace game::city {

inline constexpr Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};

// Shows `points` joined by debug lines for `time` seconds (routes and lane paths; a debug
// aid drawn only where the engine's debug lines are enabled).
void DebugDrawPath(const std::vector<glm::vec3>& points, float time, const Color& color = kCyan);

}  // namespace game::city
