#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/rect.h"
#include "game/persistence/profile/currencies.h"

namespace game::common::shop {

// How an item is unlocked; also the grouping of the shop's pages.
enum class ShopCategory : std::int32_t {
  UnlockForCoins = 0,
  UnlockAsReward = 1,
  UnlockWithKeys = 2
};

// The look of an item: its icon and its preview, drawn in code.
struct ItemLook {
  engine::ui::Color color{1, 1, 1, 1};
  std::string label;  // a short name shown on the preview
};

class IShopInventoryItem : public persistence::IInventoryItem {
 public:
  virtual std::int32_t CategoryId() const = 0;
  virtual std::int32_t Cost() const = 0;
  virtual std::string CurrencyType() const = 0;  // "coins", "keys" or "reward"
};

class IPreviewableItem {
 public:
  virtual ~IPreviewableItem() = default;
  virtual const ItemLook& PreviewTemplate() const = 0;
};

class IShopItem : public IShopInventoryItem, public IPreviewableItem {
 public:
  virtual const ItemLook& Icon() const = 0;
  virtual bool IsLocked() const = 0;
};

// An item as the shop's content lists it.
struct ShopGoodData {
  std::string inventoryId;
  ShopCategory category = ShopCategory::UnlockForCoins;
  std::int32_t cost = 0;
  bool isLocked = true;  // starts locked
  std::string currencyType = persistence::Currencies::COINS;
  ItemLook icon;
  ItemLook previewTemplate;
};

class IShopInventory {
 public:
  virtual ~IShopInventory() = default;
  // The shop category's identifier, also the equip category of the profile.
  virtual const std::string& CategoryId() const = 0;
  virtual const std::vector<ShopGoodData>& Inventory() const = 0;
};

struct ShopInventory final : IShopInventory {
  std::string categoryId;
  std::vector<ShopGoodData> inventory;
  const std::string& CategoryId() const override { return categoryId; }
  const std::vector<ShopGoodData>& Inventory() const override { return inventory; }
};

struct ShopConfiguration {
  std::int32_t maxItemsPerPage = 4;
  std::vector<ShopInventory> Inventories;
};

// Unlocks items of its kind.
class IUnlockService {
 public:
  virtual ~IUnlockService() = default;
  // True when the service took charge of the item; it then calls `callback` with the outcome,
  // now or later. False when the item is not its kind.
  virtual bool Unlock(const IShopItem& item, std::function<void(bool)> callback) = 0;
};

// Shows a reward (an ad) to the player.
class IRewardManager {
 public:
  virtual ~IRewardManager() = default;
  virtual bool IsRewardAvailable() const = 0;
  // Calls `action` with whether the reward was earned.
  virtual void GetReward(std::function<void(bool)> action) = 0;
};

}  // namespace game::common::shop
