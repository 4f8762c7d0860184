/*
 * Holds the level number, configuration id, attempts, replay flag and level time in plain members
 * behind ILevelProgressSaveable. The level flow changes them through the setters, while the save
 * container resets, writes and reads the same object through SaveableBase. Nothing here notifies
 * or writes a file: LevelProgressDataDecorator adds the event, and DataContainer::Save does the
 * writing.
 */
#pragma once

#include <cstdint>
#include <limits>

#include "game/persistence/progress/level_progress.h"
#include "game/persistence/save/saveable_base.h"

namespace game::persistence {

// The saved level progress (LevelProgressData.sav): "current_level", "current_level_id",
// "current_level_attempts", "load_last_level". The level time is not saved.
class LevelProgressData final : public SaveableBase, public ILevelProgressSaveable {
 public:
  // DataContainer builds the file name from this class name; after a rename the old file would not
  // be found and progress would start from first-run values.
  static constexpr TypeTag kTag{"Game.SaveSystem.LevelProgress.LevelProgressData", "GameModule"};
  TypeTag Tag() const override { return kTag; }

  void InitDefaultData() override;

  std::int32_t Level() const override { return currentAbsoluteLevel_; }
  // Refers to the member itself, so the text seen through it changes with the next SaveLevelId.
  const std::string& LevelId() const override { return currentLevelId_; }
  std::int32_t LevelTime() const override { return levelTime_; }
  std::int32_t CurrentLevelAttempts() const override { return currentLevelAttempts_; }
  bool LoadLastLevel() const override { return loadLastLevel_; }

  // The counters saturate at the ends of their range, as money does: a saved INT32_MAX does
  // not wrap on the next level.
  void IncreaseLevel() override {
    // Tested before the increment because signed overflow is undefined in C++: 2147483647 stays as
    // it is.
    if (currentAbsoluteLevel_ < std::numeric_limits<std::int32_t>::max()) ++currentAbsoluteLevel_;
  }
  void DecreaseLevel() override {
    // Zero is no floor here: 0 becomes -1.
    if (currentAbsoluteLevel_ > std::numeric_limits<std::int32_t>::min()) --currentAbsoluteLevel_;
  }
  void SaveLevelNumber(std::int32_t levelNumber) override { currentAbsoluteLevel_ = levelNumber; }
  void SaveLevelId(const std::string& levelId) override { currentLevelId_ = levelId; }
  void SaveLoadLastLevel(bool loadLast) override { loadLastLevel_ = loadLast; }
  void SaveLevelTime(std::int32_t seconds) override { levelTime_ = seconds; }
  void IncreaseAttempts() override {
    if (currentLevelAttempts_ < std::numeric_limits<std::int32_t>::max()) ++currentLevelAttempts_;
  }
  void ClearLevel() override;

 protected:
  void WriteMembers(Json& object) const override;
  void ReadMembers(const Json& object) override;

 private:
  std::int32_t currentAbsoluteLevel_ = 0;
  std::string currentLevelId_;
  std::int32_t currentLevelAttempts_ = 0;
  bool loadLastLevel_ = false;
  std::int32_t levelTime_ = 0;
};

}  // namespace game::persistence
