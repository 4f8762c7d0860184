#pragma once

#include <cstdint>

namespace game::vehicles {

// Per-model damage settings (a data asset).
struct CarHealthConfig {
  bool isUnbreakable = false;
  // Accepted hits after which the car crashes; 1 or less crashes it on the first hit.
  std::int32_t health = 1;
};

}  // namespace game::vehicles
