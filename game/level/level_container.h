#pragma once

#include <memory>
#include <vector>

#include "game/level/level_config.h"

namespace game::level {

// The designers' collection of configurations. Configurations are shared assets: the same
// configuration listed in `levels` and `excludeFromRandom` is the same object.
template <class T>
struct AbstractLevelContainer {
  using Config = T;

  // When true, every day plays `debugLevel` and the progress is left alone.
  bool loadDebugLevel = false;
  std::shared_ptr<T> debugLevel;
  // All configurations, in the order the first days use them.
  std::vector<std::shared_ptr<T>> levels;
  // Configurations the random choice never picks.
  std::vector<std::shared_ptr<T>> excludeFromRandom;

  bool LoadDebug() const { return loadDebugLevel; }
  const std::shared_ptr<T>& DebugLevel() const { return debugLevel; }
  const std::vector<std::shared_ptr<T>>& Levels() const { return levels; }
  const std::vector<std::shared_ptr<T>>& ExcludeLevels() const { return excludeFromRandom; }
  int TotalUniqueLevels() const { return static_cast<int>(levels.size()); }
};

struct LevelContainer : AbstractLevelContainer<LevelConfig> {};

}  // namespace game::level
