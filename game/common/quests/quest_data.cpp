/*
 * Converts achievement and daily quest progress to and from the JSON of the save files. Single
 * records write a type tag with their members, while the two saveable classes fill or read an
 * object handed to them and keep their records in dictionaries keyed by id. Member names are the
 * save format, so the writing and reading sides must keep the same spelling.
 */
#include "game/common/quests/quest_data.h"

#include <string>

#include "game/persistence/dictionary/dictionary_json.h"

namespace game::common::quests {
namespace {

using persistence::DictionaryToJson;
using persistence::DictionaryTypeTag;
using persistence::kInt32TypeName;
using persistence::ReadDictionary;
using persistence::ReadMember;

// Names the record and the JSON type found, so a damaged save reports, for example, that QuestData
// expected an object and found an array. The result is a copy, independent of the argument.
Json ObjectOrThrow(const Json& json, const char* what) {
  if (!json.is_object()) {
    throw persistence::SaveFormatError(std::string(what) + ": expected an object, found " +
                                       json.type_name());
  }
  return json;
}

// Built on the first call and kept for the run, so it doesn't depend on the order in which globals
// of other sources are initialised.
const std::string& AchievementsTag() {
  static const std::string tag = DictionaryTypeTag(kInt32TypeName, AchievementData::kTag.Text());
  return tag;
}
const std::string& QuestsTag() {
  static const std::string tag = DictionaryTypeTag(kInt32TypeName, QuestData::kTag.Text());
  return tag;
}

}  // namespace

Json AchievementData::ToJson() const {
  Json object = persistence::TaggedObject(kTag);
  object["Value"] = Value;
  // Writes 0 whatever the field holds, so a nonzero OldValue does not survive a save and load.
  object["OldValue"] = 0;
  object["Stage"] = Stage;
  return object;
}

void AchievementData::FillFromJson(const Json& json) {
  const Json object = ObjectOrThrow(json, "AchievementData");
  ReadMember(object, "Value", Value);
  ReadMember(object, "OldValue", OldValue);
  ReadMember(object, "Stage", Stage);
}

void AchievementsData::WriteMembers(Json& object) const {
  object["Achievements"] = DictionaryToJson(Achievements, AchievementsTag());
}

void AchievementsData::ReadMembers(const Json& object) {
  // Clears only when the save carries the member, so loaded entries don't mix with those held
  // before.
  if (object.contains("Achievements")) Achievements.Clear();
  ReadDictionary(object, "Achievements", Achievements);
}

Json QuestData::ToJson() const {
  Json object = persistence::TaggedObject(kTag);
  object["Progress"] = Progress;
  object["GettingReward"] = GettingReward;
  return object;
}

void QuestData::FillFromJson(const Json& json) {
  const Json object = ObjectOrThrow(json, "QuestData");
  ReadMember(object, "Progress", Progress);
  ReadMember(object, "GettingReward", GettingReward);
}

void DailyQuestData::InitDefaultData() {
  GettingExtraReward = false;
  // Zero is the Unix epoch, a draw time that lies before any present-day clock.
  RefreshTime = 0;
  ActiveQuests.Clear();
  ArchiveQuests.Clear();
  ExtraRewardStep = 0;
}

void DailyQuestData::WriteMembers(Json& object) const {
  object["GettingExtraReward"] = GettingExtraReward;
  object["RefreshTime"] = RefreshTime;
  object["ActiveQuests"] = DictionaryToJson(ActiveQuests, QuestsTag());
  object["ArchiveQuests"] = DictionaryToJson(ArchiveQuests, QuestsTag());
  object["ExtraRewardStep"] = ExtraRewardStep;
}

void DailyQuestData::ReadMembers(const Json& object) {
  ReadMember(object, "GettingExtraReward", GettingExtraReward);
  ReadMember(object, "RefreshTime", RefreshTime);
  // Each dictionary is checked by itself: a save with only one of them leaves the other uncleared.
  if (object.contains("ActiveQuests")) ActiveQuests.Clear();
  ReadDictionary(object, "ActiveQuests", ActiveQuests);
  if (object.contains("ArchiveQuests")) ArchiveQuests.Clear();
  ReadDictionary(object, "ArchiveQuests", ArchiveQuests);
  ReadMember(object, "ExtraRewardStep", ExtraRewardStep);
}

}  // namespace game::common::quests
