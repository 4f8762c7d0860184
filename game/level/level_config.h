#pragma once

#include <string>
#include <vector>

#include "game/level/drive_data.h"

namespace game::level {

// A level configuration asset; ids are compared as exact, case-sensitive text.
struct AbstractLevelConfig {
  virtual ~AbstractLevelConfig() = default;
  std::string levelId;
};

// A day: its id and the ordered list of its drives.
struct LevelConfig : AbstractLevelConfig {
  std::vector<DriveData> driveDay;

  const std::vector<DriveData>& DriveDay() const { return driveDay; }
  int OrdersAmount() const { return static_cast<int>(driveDay.size()); }
};

}  // namespace game::level
