#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace game::level {

// One order of a day: where the passenger waits, where they go, and the fare before
// penalties. Tiles are city-map coordinates.
struct DriveData {
  glm::ivec2 from{0, 0};
  glm::ivec2 to{0, 0};
  std::int32_t price = 0;

  friend bool operator==(const DriveData&, const DriveData&) = default;
};

}  // namespace game::level
