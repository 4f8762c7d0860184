#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/persistence/profile/user_data.h"
#include "game/persistence/profile/user_inventory.h"
#include "game/persistence/save/data_container.h"

namespace game::persistence {

// The player's wallet, inventory and equipped items over the UserInventory and UserData
// records of the save container (fetched on every call; the model keeps no copy). Raises an
// event after every change; never saves by itself.
class BaseUserProfileModel {
 public:
  using Dependencies = engine::di::Types<DataContainer>;

  static inline const std::string DEFAULT_ITEM_ID = "default_item";
  static inline const std::string CURRENT_ITEM_CATEGORY = "current_item";

  explicit BaseUserProfileModel(DataContainer& dataContainer);

  double GetCurrencyCount(const std::string& currency) const;
  // Credits (positive) or spends (negative). Refused when the balance would go below 0;
  // the key is added with 0 even then. Notifies only on success.
  bool TryUpdateWallet(const std::string& currency, double amount);
  void ResetWallet(const std::string& currency);
  void AddItem(const std::string& itemId, double count);
  // "default_item" is always owned; otherwise owned when the key is there, whatever its count.
  bool HasItem(const std::string& itemId) const;
  // No ownership check: callers check HasItem first.
  void EquipItem(const std::string& itemType, const std::string& inventoryId);
  // "default_item" when the category has nothing equipped.
  std::string GetEquippedItemId(const std::string& itemType) const;

  std::string CurrentItemId() const { return GetEquippedItemId(CURRENT_ITEM_CATEGORY); }
  void SetCurrentItemId(const std::string& value) { EquipItem(CURRENT_ITEM_CATEGORY, value); }

  // Each starts with one handler that does nothing.
  engine::Event<UserData&> OnDataUpdated;
  engine::Event<> OnInventoryUpdated;
  engine::Event<> OnWalletUpdated;

 private:
  UserInventory& Inventory() const { return dataContainer_.GetData<UserInventory>(); }
  UserData& Data() const { return dataContainer_.GetData<UserData>(); }

  DataContainer& dataContainer_;
};

}  // namespace game::persistence
