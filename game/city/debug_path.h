#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "game/city/road_tile.h"

namespace engine {
class Engine;
}

namespace game::city {

inline constexpr Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};

// Debug polylines that stay visible for a while (routes and lane paths). A debug aid: an
// overlay draws Live(); nothing in the game reads them.
class DebugPaths {
 public:
  struct Path {
    std::vector<glm::vec3> points;
    Color color;
    float until;  // unscaled engine time in seconds
  };

  void Add(std::vector<glm::vec3> points, float now, float time, const Color& color);
  // The paths still visible at `now`; expired ones are dropped.
  const std::vector<Path>& Live(float now);

 private:
  std::vector<Path> paths_;
};

// Shows `points` as connected debug lines for `time` seconds, in the current engine's
// DebugPaths service.
void DebugDrawPath(const std::vector<glm::vec3>& points, float time, const Color& color = kCyan);

}  // namespace game::city
