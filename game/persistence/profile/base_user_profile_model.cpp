/*
 * Turns each profile call into a lookup of the live UserInventory or UserData record, a change on
 * it, and then an event. Currencies and items share one inventory map, so the method called, not
 * the key, decides which event fires: AddItem with "coins" raises OnInventoryUpdated and leaves
 * OnWalletUpdated silent.
 */
#include "game/persistence/profile/base_user_profile_model.h"

namespace game::persistence {

BaseUserProfileModel::BaseUserProfileModel(DataContainer& dataContainer)
    : dataContainer_(dataContainer) {
  OnDataUpdated.Add([](UserData&) {});
  OnInventoryUpdated.Add([] {});
  OnWalletUpdated.Add([] {});
}

double BaseUserProfileModel::GetCurrencyCount(const std::string& currency) const {
  return Inventory().GetItemCount(currency);
}

bool BaseUserProfileModel::TryUpdateWallet(const std::string& currency, double amount) {
  // A refused spend returns before the event: with 30 held, -50 leaves 30 and wallet listeners
  // hear nothing.
  if (!Inventory().TryUpdateItem(currency, amount)) return false;
  OnWalletUpdated();
  return true;
}

void BaseUserProfileModel::ResetWallet(const std::string& currency) {
  Inventory().ResetItem(currency);
  OnWalletUpdated();
}

void BaseUserProfileModel::AddItem(const std::string& itemId, double count) {
  Inventory().AddItem(itemId, count);
  OnInventoryUpdated();
}

bool BaseUserProfileModel::HasItem(const std::string& itemId) const {
  // Tested first, so the fallback id from GetEquippedItemId counts as owned without an inventory
  // entry.
  return itemId == DEFAULT_ITEM_ID || Inventory().HasItem(itemId);
}

void BaseUserProfileModel::EquipItem(const std::string& itemType, const std::string& inventoryId) {
  UserData& data = Data();
  data.EquippedItemIds.Set(itemType, inventoryId);
  OnDataUpdated(data);
}

std::string BaseUserProfileModel::GetEquippedItemId(const std::string& itemType) const {
  std::string id;
  return Data().EquippedItemIds.TryGetValue(itemType, id) ? id : DEFAULT_ITEM_ID;
}

}  // namespace game::persistence
