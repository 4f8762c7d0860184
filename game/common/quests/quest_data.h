#pragma once

#include <cstdint>

#include "game/persistence/dictionary/serializable_dictionary.h"
#include "game/persistence/save/saveable_base.h"

namespace game::common::quests {

using persistence::Json;

// Progress of one achievement: value in the current stage and the stages claimed.
struct AchievementData {
  static constexpr persistence::TypeTag kTag{"VastrelCommon.Quests.AchievementData",
                                             "VastrelCommon"};
  std::int32_t Value = 0;
  std::int32_t OldValue = 0;  // written as 0
  std::int32_t Stage = 0;

  Json ToJson() const;
  void FillFromJson(const Json& json);
  friend bool operator==(const AchievementData&, const AchievementData&) = default;
};

// AchievementsData.sav: "Achievements", achievement id to its progress.
class AchievementsData final : public persistence::SaveableBase {
 public:
  static constexpr persistence::TypeTag kTag{"VastrelCommon.Quests.AchievementsData",
                                             "VastrelCommon"};
  persistence::TypeTag Tag() const override { return kTag; }
  void InitDefaultData() override { Achievements.Clear(); }

  persistence::SerializableDictionary<std::int32_t, AchievementData> Achievements;

 protected:
  void WriteMembers(Json& object) const override;
  void ReadMembers(const Json& object) override;
};

// Progress of one daily quest and whether its reward was claimed.
struct QuestData {
  static constexpr persistence::TypeTag kTag{"VastrelCommon.Quests.QuestData", "VastrelCommon"};
  std::int32_t Progress = 0;
  bool GettingReward = false;

  Json ToJson() const;
  void FillFromJson(const Json& json);
  friend bool operator==(const QuestData&, const QuestData&) = default;
};

using QuestDictionary = persistence::SerializableDictionary<std::int32_t, QuestData>;

// DailyQuestData.sav: the current draw, its time, the previous draw and the extra reward.
class DailyQuestData final : public persistence::SaveableBase {
 public:
  static constexpr persistence::TypeTag kTag{"VastrelCommon.Quests.DailyQuestData",
                                             "VastrelCommon"};
  persistence::TypeTag Tag() const override { return kTag; }
  void InitDefaultData() override;

  bool GettingExtraReward = false;
  std::int32_t RefreshTime = 0;  // Unix seconds of the next draw
  QuestDictionary ActiveQuests;
  QuestDictionary ArchiveQuests;
  std::int32_t ExtraRewardStep = 0;

 protected:
  void WriteMembers(Json& object) const override;
  void ReadMembers(const Json& object) override;
};

}  // namespace game::common::quests
