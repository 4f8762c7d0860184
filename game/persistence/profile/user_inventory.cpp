/*
 * Keeps the counts behind both items and wallet, and converts the map to and from JSON. AddItem
 * and TryUpdateItem both add, but only the latter enforces a floor of 0.
 */
#include "game/persistence/profile/user_inventory.h"

#include "game/persistence/dictionary/dictionary_json.h"

namespace game::persistence {

const std::string& UserInventory::ItemsTypeTag() {
  static const std::string tag = DictionaryTypeTag(kStringTypeName, kDoubleTypeName);
  return tag;
}

void UserInventory::AddItem(const std::string& itemId, double count) {
  // Set stores a total, so the old count is read first: 3 held plus 2 stores 5.
  inventoryItems_.Set(itemId, GetItemCount(itemId) + count);
}

double UserInventory::GetItemCount(const std::string& itemId) const {
  double count = 0.0;
  inventoryItems_.TryGetValue(itemId, count);
  return count;
}

bool UserInventory::TryUpdateItem(const std::string& itemId, double amount) {
  if (!inventoryItems_.ContainsKey(itemId)) inventoryItems_.Set(itemId, 0.0);
  double& count = inventoryItems_.At(itemId);
  // Checked before the change: 5 with -5 reaches 0 and passes, 5 with -6 would reach -1 and is
  // refused.
  if (count + amount < 0.0) return false;
  count += amount;
  return true;
}

void UserInventory::WriteMembers(Json& object) const {
  object["_inventoryItems"] = DictionaryToJson(inventoryItems_, ItemsTypeTag());
}

void UserInventory::ReadMembers(const Json& object) {
  ReadDictionary(object, "_inventoryItems", inventoryItems_);
}

}  // namespace game::persistence
