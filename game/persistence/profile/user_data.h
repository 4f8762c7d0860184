#pragma once

#include <cstdint>
#include <string>

#include "game/persistence/dictionary/serializable_dictionary.h"
#include "game/persistence/save/saveable_base.h"

namespace game::persistence {

// The player's name, equipped items (category to inventory id) and level
// (UserData.sav: "Name", "EquippedItemIds", "Level"). Read and written directly.
class UserData final : public SaveableBase {
 public:
  static constexpr TypeTag kTag{"VastrelCommon.UserProfile.UserData", "VastrelCommon"};
  TypeTag Tag() const override { return kTag; }
  static const std::string& EquippedItemIdsTypeTag();

  void InitDefaultData() override;

  std::string Name = "Player";
  SerializableDictionary<std::string, std::string> EquippedItemIds;
  std::int32_t Level = 0;

 protected:
  void WriteMembers(Json& object) const override;
  void ReadMembers(const Json& object) override;
};

}  // namespace game::persistence
