#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "game/common/shop/shop_items.h"
#include "game/persistence/profile/base_user_profile_model.h"

namespace game::common::shop {

// A run-time item: the asset item's values, locked only while the asset says so and the
// profile does not own it.
class InventoryGood final : public IShopItem {
 public:
  InventoryGood(const ShopGoodData& data, bool locked) : data_(data), locked_(locked) {}
  std::string InventoryId() const override { return data_.inventoryId; }
  std::int32_t CategoryId() const override { return static_cast<std::int32_t>(data_.category); }
  std::int32_t Cost() const override { return data_.cost; }
  std::string CurrencyType() const override { return data_.currencyType; }
  const ItemLook& Icon() const override { return data_.icon; }
  const ItemLook& PreviewTemplate() const override { return data_.previewTemplate; }
  bool IsLocked() const override { return locked_; }

 private:
  ShopGoodData data_;
  bool locked_;
};

using ItemPtr = std::shared_ptr<const InventoryGood>;
// Items by ShopCategory number, groups in order of first appearance.
using CategorizedItems = std::vector<std::pair<std::int32_t, std::vector<ItemPtr>>>;

class ShopModel {
 public:
  ShopModel(persistence::BaseUserProfileModel& profile,
            std::vector<const IShopInventory*> inventories);
  ~ShopModel();
  ShopModel(const ShopModel&) = delete;
  ShopModel& operator=(const ShopModel&) = delete;

  void Initialize(const std::string& categoryInventoryId);
  void Dispose();
  // Throws std::invalid_argument when no shop inventory has the id.
  void LoadCategoryInventory(const std::string& id);
  void LoadInventory();

  // The item equipped in the current shop category, or none.
  ItemPtr SelectedItem() const;
  // Stores the selection; an owned, unlocked item is equipped in the current category.
  void SetSelectedItem(const ItemPtr& item);
  std::vector<ItemPtr> LockedForRewardItems() const;
  std::vector<ItemPtr> GetCategoryItems(ShopCategory category) const;

  const std::vector<ItemPtr>& Inventory() const { return inventory_; }
  const CategorizedItems& Categorized() const { return categorizedInventory_; }
  const std::optional<std::string>& CurrentCategory() const { return currentInventoryCategoryId_; }

  engine::Event<> OnInventoryUpdated;

 private:
  persistence::BaseUserProfileModel& profile_;
  std::vector<const IShopInventory*> shopInventories_;
  std::optional<std::string> currentInventoryCategoryId_;
  std::vector<ShopGoodData> currentShopInventory_;
  std::vector<ItemPtr> inventory_;
  CategorizedItems categorizedInventory_;
  ItemPtr selectedShopItem_;
  engine::EventToken profileToken_;
};

// Offers a locked item to every unlock service in order.
class UnlockManager {
 public:
  explicit UnlockManager(persistence::BaseUserProfileModel& profile) : profile_(profile) {}
  void Register(IUnlockService& service) { services_.push_back(&service); }

  bool IsLocked(const IShopItem& item) const { return !profile_.HasItem(item.InventoryId()); }
  // An owned item answers true at once; otherwise the first service that takes charge
  // answers; with none, `callback(false)` and false.
  bool Unlock(const IShopItem& item, std::function<void(bool)> callback);

 private:
  persistence::BaseUserProfileModel& profile_;
  std::vector<IUnlockService*> services_;
};

class BaseUnlockService : public IUnlockService {
 public:
  explicit BaseUnlockService(persistence::BaseUserProfileModel& profile) : profile_(profile) {}

 protected:
  void UnlockInternal(const IShopItem& item) { profile_.AddItem(item.InventoryId(), 1); }
  persistence::BaseUserProfileModel& profile_;
};

// Items with the currency "reward", unlocked by a reward the player earns.
class BaseUnlockWithRewardService : public BaseUnlockService {
 public:
  BaseUnlockWithRewardService(persistence::BaseUserProfileModel& profile, IRewardManager& rewards)
      : BaseUnlockService(profile), rewardManager_(rewards) {}
  bool Unlock(const IShopItem& item, std::function<void(bool)> callback) override;

 private:
  IRewardManager& rewardManager_;
};

// Items paid in the wallet currency T::Id ("coins", "keys").
template <class T>
class BaseUnlockWithSpendableService : public BaseUnlockService {
 public:
  using BaseUnlockService::BaseUnlockService;
  bool Unlock(const IShopItem& item, std::function<void(bool)> callback) override {
    if (item.CurrencyType() != T::Id) return false;
    const bool paid =
        item.Cost() >= 0 && profile_.TryUpdateWallet(item.CurrencyType(), -item.Cost());
    if (paid) UnlockInternal(item);
    if (callback) callback(paid);
    return true;
  }
};

struct CoinsCurrency {
  static inline const std::string Id = persistence::Currencies::COINS;
};
struct KeysCurrency {
  static inline const std::string Id = persistence::Currencies::KEYS;
};

// What the controller needs of its view.
class IShopView {
 public:
  virtual ~IShopView() = default;
  virtual const std::string& ShopInventoryCategory() const = 0;
  virtual void FillContentList(const CategorizedItems& items, const ItemPtr& selected) = 0;
  virtual void SelectItem(const IShopItem& item) = 0;
};

class ShopController {
 public:
  ShopController(ShopModel& model, UnlockManager& unlockManager, std::uint32_t seed = 1)
      : model_(model), unlockManager_(unlockManager), random_(seed) {}

  void Open(IShopView& view);
  void Close();
  void ListShopItems();
  void OnItemSelected(const ItemPtr& item) { model_.SetSelectedItem(item); }
  void SelectInventoryCategory(const std::string& id) { model_.LoadCategoryInventory(id); }
  void UnlockItem(const ItemPtr& item);
  void UnlockRandomWithReward();

 private:
  ShopModel& model_;
  UnlockManager& unlockManager_;
  IShopView* view_ = nullptr;
  std::mt19937 random_;
  engine::EventToken modelToken_;
};

// A shop category's pages: full pages of `maxPerPage` items, categories never sharing one.
struct ShopPage {
  std::int32_t category = 0;
  std::vector<ItemPtr> items;
};
std::vector<ShopPage> LayoutPages(const CategorizedItems& items, std::int32_t maxPerPage);

}  // namespace game::common::shop
