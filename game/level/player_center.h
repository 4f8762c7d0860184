#pragma once

#include <vector>

#include "engine/async/task.h"
#include "game/level/drive_data.h"

namespace game::level {

// The day's order loop, as the level controller drives it.
class IPlayerCenter {
 public:
  virtual ~IPlayerCenter() = default;
  // Gets the taxi ready for a new day.
  virtual void Initialize() = 0;
  // Plays the day's orders one after another; completes when the last one is paid.
  virtual engine::async::Task<> RunCenter(std::vector<DriveData> day) = 0;
};

}  // namespace game::level
