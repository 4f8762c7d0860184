#pragma once

#include <string>

#include "game/persistence/dictionary/serializable_dictionary.h"
#include "game/persistence/save/saveable_base.h"

namespace game::persistence {

// Owned items and currency balances in one map from identifier to count
// (UserInventory.sav: "_inventoryItems"). Raises no events.
class UserInventory final : public SaveableBase {
 public:
  static constexpr TypeTag kTag{"VastrelCommon.UserProfile.UserInventory", "VastrelCommon"};
  TypeTag Tag() const override { return kTag; }
  static const std::string& ItemsTypeTag();

  void InitDefaultData() override { inventoryItems_.Clear(); }

  // Adds `count` (a missing key starts at 0); no lower limit.
  void AddItem(const std::string& itemId, double count);
  // 0 for a key the map does not hold.
  double GetItemCount(const std::string& itemId) const;
  // Adds the key with 0 first if it is missing; refuses (false, count unchanged) when the
  // result would be below 0.
  bool TryUpdateItem(const std::string& itemId, double amount);
  void ResetItem(const std::string& itemId) { inventoryItems_.Set(itemId, 0.0); }
  // True when the key is there, whatever its count.
  bool HasItem(const std::string& itemId) const { return inventoryItems_.ContainsKey(itemId); }

  const SerializableDictionary<std::string, double>& Items() const { return inventoryItems_; }
  SerializableDictionary<std::string, double>& Items() { return inventoryItems_; }

 protected:
  void WriteMembers(Json& object) const override;
  void ReadMembers(const Json& object) override;

 private:
  SerializableDictionary<std::string, double> inventoryItems_;
};

}  // namespace game::persistence
