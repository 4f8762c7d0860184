/*
 * Resets the level record and maps its four saved members to and from JSON; the two resets here
 * cover different members.
 */
#include "game/persistence/progress/level_progress_data.h"

namespace game::persistence {

// levelTime_ is not touched, so a reload of the record keeps the current run's seconds; ClearLevel
// zeroes them.
void LevelProgressData::InitDefaultData() {
  currentAbsoluteLevel_ = 0;
  currentLevelAttempts_ = 0;
  loadLastLevel_ = false;
  currentLevelId_.clear();
}

void LevelProgressData::ClearLevel() {
  currentLevelAttempts_ = 0;
  levelTime_ = 0;
}

void LevelProgressData::WriteMembers(Json& object) const {
  object["current_level"] = currentAbsoluteLevel_;
  object["current_level_id"] = currentLevelId_;
  object["current_level_attempts"] = currentLevelAttempts_;
  object["load_last_level"] = loadLastLevel_;
}

// Each key must match the one in WriteMembers.
void LevelProgressData::ReadMembers(const Json& object) {
  ReadMember(object, "current_level", currentAbsoluteLevel_);
  ReadMember(object, "current_level_id", currentLevelId_);
  ReadMember(object, "current_level_attempts", currentLevelAttempts_);
  ReadMember(object, "load_last_level", loadLastLevel_);
}

}  // namespace game::persistence
