#include <memory>

#include <gtest/gtest.h>

#include "game/common/shop/shop_model.h"
#include "game/common/shop/shop_view.h"
#include "game/persistence/profile/user_data.h"
#include "game/persistence/profile/user_inventory.h"
#include "tests/game/persistence/save_folder.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

using namespace game::common::shop;
using game::persistence::BaseUserProfileModel;
using game::persistence::Currencies;
using game::persistence::DataContainer;

ShopGoodData Good(const std::string& id, ShopCategory category, int cost, std::string currency) {
  ShopGoodData good;
  good.inventoryId = id;
  good.category = category;
  good.cost = cost;
  good.currencyType = std::move(currency);
  good.icon.color = {1, 0, 0, 1};
  good.previewTemplate.label = id;
  return good;
}

struct Ads : IRewardManager {
  bool available = true;
  std::function<void(bool)> pending;
  bool IsRewardAvailable() const override { return available; }
  void GetReward(std::function<void(bool)> action) override { pending = std::move(action); }
};

class ShopTest : public nf_test::UiTest {
 protected:
  ShopTest() {
    saves_.RegisterSaveable(std::make_shared<game::persistence::UserInventory>());
    saves_.RegisterSaveable(std::make_shared<game::persistence::UserData>());
    config_.maxItemsPerPage = 4;
    ShopInventory skins;
    skins.categoryId = "skins";
    for (int i = 0; i < 6; ++i) {
      skins.inventory.push_back(Good("coin" + std::to_string(i), ShopCategory::UnlockForCoins,
                                     50 * (i + 1), Currencies::COINS));
    }
    for (int i = 0; i < 3; ++i) {
      skins.inventory.push_back(
          Good("ad" + std::to_string(i), ShopCategory::UnlockAsReward, 0, Currencies::REWARD));
    }
    skins.inventory[0].isLocked = false;
    ShopInventory hats;
    hats.categoryId = "hats";
    hats.inventory = {Good("key0", ShopCategory::UnlockWithKeys, 2, Currencies::KEYS)};
    config_.Inventories = {skins, hats};
    model_ = std::make_unique<ShopModel>(
        profile_,
        std::vector<const IShopInventory*>{&config_.Inventories[0], &config_.Inventories[1]});
    controller_ = std::make_unique<ShopController>(*model_, manager_, 5);
    manager_.Register(coins_);
    manager_.Register(keys_);
    manager_.Register(reward_);
    view_ = &BuildShopView(*root_, "skins");
    view_->Construct(*controller_, config_);
  }
  ~ShopTest() override { view_->Hide(); }

  ShopListElement& Element(int page, int slot) {
    return *view_->Page(page).elements[static_cast<std::size_t>(slot)];
  }

  nf_test::SaveFolder folder_;
  DataContainer saves_{folder_.Root()};
  BaseUserProfileModel profile_{saves_};
  ShopConfiguration config_;
  std::unique_ptr<ShopModel> model_;
  std::unique_ptr<ShopController> controller_;
  UnlockManager manager_{profile_};
  Ads ads_;
  BaseUnlockWithSpendableService<CoinsCurrency> coins_{profile_};
  BaseUnlockWithSpendableService<KeysCurrency> keys_{profile_};
  BaseUnlockWithRewardService reward_{profile_, ads_};
  ShopView* view_ = nullptr;
};

TEST_F(ShopTest, PagesHoldOneCategoryEachAndTheIndicatorCountsThem) {
  view_->Show();
  ASSERT_EQ(view_->PageCount(), 3);
  EXPECT_EQ(view_->Indicator().PagesCount(), 3);
  EXPECT_EQ(view_->Page(0).used, 4u);
  EXPECT_EQ(view_->Page(1).used, 2u);
  EXPECT_EQ(view_->Page(2).used, 3u);
  EXPECT_EQ(view_->Page(2).category, static_cast<int>(ShopCategory::UnlockAsReward));
  view_->ShowPage(7);
  EXPECT_EQ(view_->CurrentPage(), 2) << "held to the last page";
  view_->ShowPage(-1);
  EXPECT_EQ(view_->CurrentPage(), 0);
  EXPECT_EQ(view_->Indicator().SelectedPage(), 0);
}

TEST_F(ShopTest, SelectingEquipsOwnedItemsOnly) {
  profile_.AddItem("coin0", 1);
  view_->Show();
  Element(0, 1).button->Press();  // locked
  EXPECT_EQ(profile_.GetEquippedItemId("skins"), "default_item");
  EXPECT_EQ(view_->Preview().CurrentLabel(), "coin1") << "selected all the same";
  Element(0, 0).button->Press();
  EXPECT_EQ(profile_.GetEquippedItemId("skins"), "coin0");
  view_->Hide();
  view_->Show();
  ASSERT_NE(view_->Selected(), nullptr) << "the equipped item is selected on the next fill";
  EXPECT_EQ(view_->Selected()->item->InventoryId(), "coin0");
}

TEST_F(ShopTest, OwnedItemsShowUnlockedAndOnlyLockedCoinItemsShowAPrice) {
  profile_.AddItem("coin2", 1);
  view_->Show();
  EXPECT_FALSE(Element(0, 2).item->IsLocked()) << "asset says locked, profile owns it";
  EXPECT_FALSE(Element(0, 0).item->IsLocked()) << "asset says unlocked";
  EXPECT_TRUE(Element(0, 1).lockState->Object().ActiveSelf());
  EXPECT_TRUE(Element(0, 1).priceHolder->Object().ActiveSelf());
  EXPECT_EQ(Element(0, 1).cost->GetText(), "100 COINS");
  EXPECT_FALSE(Element(0, 2).priceHolder->Object().ActiveSelf());
  view_->OnInventoryCategorySelected("hats");
  ASSERT_EQ(view_->PageCount(), 1);
  EXPECT_TRUE(Element(0, 0).lockState->Object().ActiveSelf());
  EXPECT_FALSE(Element(0, 0).priceHolder->Object().ActiveSelf()) << "keys item: no price";
}

TEST_F(ShopTest, PaidUnlockSpendsAndSelectsARefusedOneChangesNothing) {
  ASSERT_TRUE(profile_.TryUpdateWallet(Currencies::COINS, 120));
  view_->Show();
  Element(0, 2).button->Press();  // 150 coins
  view_->OnUnlockClicked();
  EXPECT_FALSE(profile_.HasItem("coin2"));
  EXPECT_EQ(profile_.GetCurrencyCount(Currencies::COINS), 120.0);
  Element(0, 1).button->Press();  // 100 coins
  view_->OnUnlockClicked();
  EXPECT_TRUE(profile_.HasItem("coin1"));
  EXPECT_EQ(profile_.GetCurrencyCount(Currencies::COINS), 20.0);
  ASSERT_NE(view_->Selected(), nullptr);
  EXPECT_EQ(view_->Selected()->item->InventoryId(), "coin1");
  EXPECT_FALSE(view_->Selected()->item->IsLocked()) << "the refilled page shows it unlocked";
  EXPECT_EQ(profile_.GetEquippedItemId("skins"), "coin1");
}

TEST_F(ShopTest, UnlockWithoutAServiceOrAdReportsFailure) {
  UnlockManager bare(profile_);
  const InventoryGood keysItem(config_.Inventories[1].inventory[0], true);
  bool answer = true;
  EXPECT_FALSE(bare.Unlock(keysItem, [&answer](bool ok) { answer = ok; }));
  EXPECT_FALSE(answer);
  EXPECT_FALSE(bare.Unlock(keysItem, nullptr)) << "the callback may be absent";

  ads_.available = false;
  const InventoryGood adItem(config_.Inventories[0].inventory[6], true);
  answer = true;
  EXPECT_TRUE(manager_.Unlock(adItem, [&answer](bool ok) { answer = ok; }));
  EXPECT_FALSE(answer);
  EXPECT_FALSE(profile_.HasItem("ad0"));
}

TEST_F(ShopTest, RandomRewardUnlockWaitsForTheAdAndSkipsWhenNoneAreLeft) {
  view_->Show();
  view_->OnUnlockRandomWithReward();
  ASSERT_TRUE(ads_.pending);
  auto answer = std::move(ads_.pending);
  ads_.pending = nullptr;
  answer(true);
  int owned = 0;
  for (const char* id : {"ad0", "ad1", "ad2"}) owned += profile_.HasItem(id) ? 1 : 0;
  EXPECT_EQ(owned, 1);
  ASSERT_NE(view_->Selected(), nullptr);
  EXPECT_EQ(view_->CurrentPage(), 2) << "the unlocked item is selected on its page";

  profile_.AddItem("ad0", 1);
  profile_.AddItem("ad1", 1);
  profile_.AddItem("ad2", 1);
  view_->OnUnlockRandomWithReward();
  EXPECT_FALSE(ads_.pending) << "no locked reward items: nothing asked";

  ads_.available = true;
  EXPECT_THROW(model_->LoadCategoryInventory("shoes"), std::invalid_argument);
}

}  // namespace
