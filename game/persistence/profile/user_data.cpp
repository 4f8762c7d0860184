/*
 * Fills the player record with first-run values and maps its three members to and from JSON.
 */
#include "game/persistence/profile/user_data.h"

#include "game/persistence/dictionary/dictionary_json.h"

namespace game::persistence {

const std::string& UserData::EquippedItemIdsTypeTag() {
  static const std::string tag = DictionaryTypeTag(kStringTypeName, kStringTypeName);
  return tag;
}

// An empty EquippedItemIds makes GetEquippedItemId answer "default_item" for every category.
void UserData::InitDefaultData() {
  Name = "Player";
  EquippedItemIds.Clear();
  Level = 0;
}

void UserData::WriteMembers(Json& object) const {
  object["Name"] = Name;
  object["EquippedItemIds"] = DictionaryToJson(EquippedItemIds, EquippedItemIdsTypeTag());
  object["Level"] = Level;
}

// The keys must stay the same as in WriteMembers, or saved values are no longer found.
void UserData::ReadMembers(const Json& object) {
  ReadMember(object, "Name", Name);
  ReadDictionary(object, "EquippedItemIds", EquippedItemIds);
  ReadMember(object, "Level", Level);
}

}  // namespace game::persistence
