#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.h"

namespace game::persistence {

// The level progress as the level flow sees it.
class ILevelProgressSaveable {
 public:
  virtual ~ILevelProgressSaveable() = default;

  // Index of the level (day) to play next, from 0, never wrapping.
  virtual std::int32_t Level() const = 0;
  // Id of the level configuration chosen for the current level.
  virtual const std::string& LevelId() const = 0;
  // Seconds spent on the level; kept for the current run only.
  virtual std::int32_t LevelTime() const = 0;
  virtual std::int32_t CurrentLevelAttempts() const = 0;
  // The next start replays the configuration named by LevelId().
  virtual bool LoadLastLevel() const = 0;

  virtual void IncreaseLevel() = 0;
  // No lower limit.
  virtual void DecreaseLevel() = 0;
  virtual void SaveLevelNumber(std::int32_t levelNumber) = 0;
  virtual void SaveLevelId(const std::string& levelId) = 0;
  virtual void SaveLoadLastLevel(bool loadLast) = 0;
  virtual void SaveLevelTime(std::int32_t seconds) = 0;
  virtual void IncreaseAttempts() = 0;
  // Attempts and level time back to 0; level, id and replay flag kept.
  virtual void ClearLevel() = 0;
};

// The level number with its change notification, for displays.
class ILevelInfo {
 public:
  virtual ~ILevelInfo() = default;
  virtual std::int32_t Level() const = 0;
  // A listener added twice is called twice; removing one token leaves the other.
  virtual engine::EventToken SubscribeLevelUpdate(std::function<void()> onUpdate) = 0;
  virtual void UnsubscribeLevelUpdate(engine::EventToken onUpdate) = 0;
};

}  // namespace game::persistence
