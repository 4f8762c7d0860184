#pragma once

#include <cstdint>

namespace game::app {

// The scenes the game loads or unloads by name; a scene's name is the member's name.
enum class SceneType : std::int32_t {
  Loading = 0,
  NightCityNew = 1,
  Ui = 2,
};

}  // namespace game::app
