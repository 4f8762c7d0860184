/*
 * Turns the asset data of one shop category into run-time goods, works out their locks from the
 * player's profile and routes unlock requests to services. A profile change rebuilds the goods in
 * the model, whose event makes the controller hand the new groups to the open view. An unlock goes
 * from the controller through the manager to the first service that accepts the item, and its
 * result comes back by callback, perhaps after the call has returned. Open starts the view updates
 * and Close cuts them off.
 */
#include "game/common/shop/shop_model.h"

#include <algorithm>
#include <stdexcept>

namespace game::common::shop {

ShopModel::ShopModel(persistence::BaseUserProfileModel& profile,
                     std::vector<const IShopInventory*> inventories)
    : profile_(profile), shopInventories_(std::move(inventories)) {}

ShopModel::~ShopModel() {
  if (profileToken_) profile_.OnInventoryUpdated.Remove(profileToken_);
}

// An unknown category throws before the profile is subscribed to, and the token check keeps a
// repeated call from subscribing twice.
void ShopModel::Initialize(const std::string& categoryInventoryId) {
  LoadCategoryInventory(categoryInventoryId);
  if (!profileToken_) profileToken_ = profile_.OnInventoryUpdated.Add([this] { LoadInventory(); });
}

void ShopModel::Dispose() {
  OnInventoryUpdated.Clear();
  if (profileToken_) profile_.OnInventoryUpdated.Remove(profileToken_);
  profileToken_ = {};
  // With the category left set, the next Initialize for the same id would return early in
  // LoadCategoryInventory and publish nothing.
  currentInventoryCategoryId_.reset();
}

void ShopModel::LoadCategoryInventory(const std::string& id) {
  if (currentInventoryCategoryId_ == id) return;
  const auto found = std::find_if(shopInventories_.begin(), shopInventories_.end(),
                                  [&id](const IShopInventory* s) { return s->CategoryId() == id; });
  if (found == shopInventories_.end()) {
    throw std::invalid_argument("no shop inventory has the category \"" + id + "\"");
  }
  currentInventoryCategoryId_ = id;
  currentShopInventory_ = (*found)->Inventory();
  LoadInventory();
}

// Makes new goods on each call, so pointers from an earlier load match nothing in the new list and
// have to be compared by InventoryId. Categories 2, 1, 2 in the asset give group 2 with two goods,
// then group 1 with one.
void ShopModel::LoadInventory() {
  std::vector<ItemPtr> items;
  CategorizedItems categorized;
  for (const ShopGoodData& data : currentShopInventory_) {
    const bool locked = data.isLocked && !profile_.HasItem(data.inventoryId);
    auto item = std::make_shared<const InventoryGood>(data, locked);
    const std::int32_t category = item->CategoryId();
    auto group = std::find_if(categorized.begin(), categorized.end(),
                              [category](const auto& g) { return g.first == category; });
    if (group == categorized.end()) {
      categorized.emplace_back(category, std::vector<ItemPtr>{});
      group = std::prev(categorized.end());
    }
    group->second.push_back(item);
    items.push_back(std::move(item));
  }
  // Both lists are replaced before the event, because listeners read them from inside it.
  inventory_ = std::move(items);
  categorizedInventory_ = std::move(categorized);
  OnInventoryUpdated.Invoke();
}

ItemPtr ShopModel::SelectedItem() const {
  if (!currentInventoryCategoryId_) return nullptr;
  const std::string equipped = profile_.GetEquippedItemId(*currentInventoryCategoryId_);
  for (const ItemPtr& item : inventory_) {
    if (item->InventoryId() == equipped) return item;
  }
  return nullptr;
}

void ShopModel::SetSelectedItem(const ItemPtr& item) {
  if (item == selectedShopItem_) return;
  selectedShopItem_ = item;
  if (item && !item->IsLocked() && profile_.HasItem(item->InventoryId()) &&
      currentInventoryCategoryId_) {
    profile_.EquipItem(*currentInventoryCategoryId_, item->InventoryId());
  }
}

std::vector<ItemPtr> ShopModel::LockedForRewardItems() const {
  std::vector<ItemPtr> out;
  for (const ItemPtr& item : inventory_) {
    if (item->CategoryId() == static_cast<std::int32_t>(ShopCategory::UnlockAsReward) &&
        item->IsLocked()) {
      out.push_back(item);
    }
  }
  return out;
}

std::vector<ItemPtr> ShopModel::GetCategoryItems(ShopCategory category) const {
  std::vector<ItemPtr> out;
  for (const ItemPtr& item : inventory_) {
    if (item->CategoryId() == static_cast<std::int32_t>(category)) out.push_back(item);
  }
  return out;
}

bool UnlockManager::Unlock(const IShopItem& item, std::function<void(bool)> callback) {
  if (!IsLocked(item)) {
    if (callback) callback(true);
    return true;
  }
  // True means that a service took charge, not that the item is unlocked; the callback carries the
  // outcome.
  for (IUnlockService* service : services_) {
    if (service->Unlock(item, callback)) return true;
  }
  if (callback) callback(false);
  return false;
}

bool BaseUnlockWithRewardService::Unlock(const IShopItem& item,
                                         std::function<void(bool)> callback) {
  if (item.CurrencyType() != persistence::Currencies::REWARD) return false;
  if (!rewardManager_.IsRewardAvailable()) {
    if (callback) callback(false);
    return true;
  }
  // The id is copied because the reward may be granted after this call, when `item` need not exist
  // any more.
  const std::string id = item.InventoryId();
  rewardManager_.GetReward([this, id, callback](bool earned) {
    if (earned) profile_.AddItem(id, 1);
    if (callback) callback(earned);
  });
  return true;
}

void ShopController::Open(IShopView& view) {
  view_ = &view;
  model_.Initialize(view.ShopInventoryCategory());
  // The load in Initialize raises the model's event before this subscription, so the first fill is
  // the explicit call below.
  modelToken_ = model_.OnInventoryUpdated.Add([this] { ListShopItems(); });
  ListShopItems();
}

void ShopController::Close() {
  view_ = nullptr;
  model_.Dispose();
  modelToken_ = {};
}

void ShopController::ListShopItems() {
  if (view_) view_->FillContentList(model_.Categorized(), model_.SelectedItem());
}

void ShopController::UnlockItem(const ItemPtr& item) {
  if (!item || !item->IsLocked()) return;
  // The captured pointer keeps the good alive when a refill resets the tile's own; the view then
  // finds the new tile by id.
  unlockManager_.Unlock(*item, [this, item](bool unlocked) {
    if (unlocked && view_) view_->SelectItem(*item);
  });
}

void ShopController::UnlockRandomWithReward() {
  const std::vector<ItemPtr> locked = model_.LockedForRewardItems();
  if (locked.empty()) return;
  std::uniform_int_distribution<std::size_t> pick(0, locked.size() - 1);
  UnlockItem(locked[pick(random_)]);
}

// A limit below 1 counts as 1. With a limit of 4, groups of 5 and 2 goods give pages of 4, 1 and
// 2; an empty group gives none.
std::vector<ShopPage> LayoutPages(const CategorizedItems& items, std::int32_t maxPerPage) {
  const auto perPage = static_cast<std::size_t>(std::max(maxPerPage, 1));
  std::vector<ShopPage> pages;
  for (const auto& [category, group] : items) {
    ShopPage* current = nullptr;
    for (const ItemPtr& item : group) {
      if (current == nullptr || current->items.size() >= perPage) {
        pages.push_back(ShopPage{category, {}});
        current = &pages.back();
      }
      current->items.push_back(item);
    }
  }
  return pages;
}

}  // namespace game::common::shop
