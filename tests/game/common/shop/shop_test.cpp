/*
 * Runs the shop's model, controller, unlock manager and view on a test canvas, with ads that the
 * test answers by hand. The fixture fills "skins" with six coin items and three ad items and
 * "hats" with one key item; at four tiles a page, skins takes pages of 4, 2 and 3. Tests on
 * ShopTest press buttons directly, while those on ShopPagingTest send pointer input through engine
 * frames, so that drags, flicks and taps are told apart as in play. Ownership, equipped items and
 * coins live in the profile, which is where the tests look for the effect of an unlock.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/pointer_router.h"
#include "engine/input/scripted_input.h"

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
  // The label repeats the id, so a test can read from the preview which item is selected.
  good.previewTemplate.label = id;
  return good;
}

// Keeps the callback instead of answering it, so the test decides when the ad ends and whether it
// earned the reward.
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
    // Prices rise in steps of 50: coin0 costs 50, coin1 100, coin2 150, and so on up to 300 for
    // coin5.
    for (int i = 0; i < 6; ++i) {
      skins.inventory.push_back(Good("coin" + std::to_string(i), ShopCategory::UnlockForCoins,
                                     50 * (i + 1), Currencies::COINS));
    }
    for (int i = 0; i < 3; ++i) {
      skins.inventory.push_back(
          Good("ad" + std::to_string(i), ShopCategory::UnlockAsReward, 0, Currencies::REWARD));
    }
    // Only the asset's own flag changes here. The profile still does not own coin0, which is what
    // decides whether it can be equipped.
    skins.inventory[0].isLocked = false;
    ShopInventory hats;
    hats.categoryId = "hats";
    hats.inventory = {Good("key0", ShopCategory::UnlockWithKeys, 2, Currencies::KEYS)};
    config_.Inventories = {skins, hats};
    // The model is handed pointers to elements of config_.Inventories, so that vector must not
    // grow or be reassigned while the model is in use.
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
  // The view belongs to the base fixture's scene and was given the controller and config_ by
  // reference, so it is hidden while those members still exist.
  ~ShopTest() override { view_->Hide(); }

  ShopListElement& Element(int page, int slot) {
    return *view_->Page(page).elements[static_cast<std::size_t>(slot)];
  }
  glm::vec2 Centre(const engine::ui::UiTransform& rect) const {
    const auto r = rect.WorldRect();
    return r.position + r.size * 0.5f;
  }
  // Presses at `from`, moves `dx` pixels over `frames` frames and, unless told to hold on,
  // lets go in the frame after.
  void Drag(glm::vec2 from, float dx, int frames, bool release = true) {
    script_.Press(from);
    engine_.RunFrame();
    for (int i = 1; i <= frames; ++i) {
      // Each position is worked out from the start, not added to the last one, so the final frame
      // lands exactly on from + dx. A dx of -300 moves 5 pixels a frame over 60 frames and 75 over
      // 4, which is the difference between a slow drag and a flick.
      script_.MoveTo(from + glm::vec2(dx * static_cast<float>(i) / static_cast<float>(frames), 0));
      engine_.RunFrame();
    }
    if (!release) return;
    script_.Release();
    engine_.RunFrame();
  }
  void Tap(glm::vec2 at) {
    script_.Tap(at);
    engine_.RunFrames(2);
  }
  PagingScrollView& Pager() { return *view_->scrollPager; }

  // The order of these members matters: saves_ is built from folder_, profile_ from saves_, and
  // the manager and the unlock services from profile_, so each must be declared after what it
  // uses.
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
  engine::input::PointerRouter& router_ = engine::input::PointerRouter::Of(engine_);
  engine::input::ScriptedInput script_{router_.GetInput()};
};

// A screen as large as the canvas, so that canvas units are pixels.
class ShopPagingTest : public ShopTest {
 protected:
  ShopPagingTest() {
    router_.GetInput().SetScreenSize({1080, 1920});
    view_->shopViewListener = &listener_;
    view_->Show();
    // A frame has to run with the new screen size and the shown view before the page width is
    // read, since the drags below are measured in that width.
    engine_.RunFrame();
    width_ = Pager().PageWidth();
  }
  struct Listener : ShopViewListener {
    std::vector<int> pages;
    void OnPageChanged(int page, int) override { pages.push_back(page); }
  } listener_;
  float width_ = 0.0f;
};

TEST_F(ShopPagingTest, PagesFollowTheFingerAndSettleOnTheNearestPage) {
  ASSERT_GT(width_, 100.0f);
  // The drag starts on a tile's button, so it could be mistaken for a tap on that tile.
  const glm::vec2 tile = Centre(*Element(0, 1).rect);
  // Held down: the content stays under the finger.
  Drag(tile, -0.3f * width_, 60, false);
  EXPECT_NEAR(Pager().Position(), 0.3f, 0.01f);
  EXPECT_EQ(view_->Preview().CurrentLabel(), "") << "no tile was chosen by the drag";
  script_.Release();
  Run(1.0f);
  EXPECT_FLOAT_EQ(Pager().Position(), 0.0f) << "less than half a page: back";
  // Gliding back to the page the drag began on is not a page change, so the listener hears
  // nothing.
  EXPECT_TRUE(listener_.pages.empty());

  struct Case {
    float pages;  // the distance dragged, in pages (left is positive)
    int frames;   // over 60 frames: slow; over 4: a flick
    int expected;
  };
  // The cases run in sequence, each from the page where the one before settled: 0, 1, 2, 2, 1, 0,
  // 0. Reordering them changes what they expect.
  const Case cases[] = {
      {0.6f, 60, 1},   // past half of it
      {0.15f, 4, 2},   // a short flick turns one page
      {0.6f, 60, 2},   // at the last page: held there
      {-0.15f, 4, 1},  // a flick back
      {-1.7f, 60, 0},  // dragged across two pages, nearest is the first
      {-0.5f, 60, 0},  // at the first page: held there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " over " << c.frames);
    const glm::vec2 from = Centre(*Element(view_->CurrentPage(), 0).rect);
    // The sign is turned because moving the finger left, towards negative x, brings in the later
    // pages.
    Drag(from, -c.pages * width_, c.frames, false);
    // Read while the finger is still down, so CurrentPage must still give the page the drag began
    // on. A page counts as turned only after the release.
    const float start = static_cast<float>(view_->CurrentPage());
    const float wanted = start + c.pages;
    // Pages run from 0 to 2. Dragging 0.6 on from page 2 asks for 2.6, and -1.7 from page 1 asks
    // for -0.7, so both take the other branch; 0.6 from page 0 is inside and must be matched
    // closely.
    if (wanted >= 0.0f && wanted <= 2.0f) {
      EXPECT_NEAR(Pager().Position(), wanted, 0.01f) << "follows the finger";
    } else {
      // Past the first or the last page the content resists: it moves less than the finger.
      EXPECT_LT(std::abs(Pager().Position() - start), std::abs(c.pages) * 0.9f);
    }
    script_.Release();
    Run(1.0f);
    EXPECT_EQ(view_->CurrentPage(), c.expected);
    EXPECT_FLOAT_EQ(Pager().Position(), static_cast<float>(c.expected));
    EXPECT_EQ(view_->Indicator().SelectedPage(), c.expected);
  }
  // Four changes for six drags: the two that were held at an end report nothing.
  EXPECT_EQ(listener_.pages, (std::vector<int>{1, 2, 1, 0}));

  // Quick, then still for half a second before lifting: no flick.
  Drag(Centre(*Element(0, 0).rect), -0.2f * width_, 4, false);
  Run(0.5f);
  script_.Release();
  Run(1.0f);
  // A fifth of a page is less than half, so only a flick could have turned it, as the shorter 0.15
  // drag did above.
  EXPECT_EQ(view_->CurrentPage(), 0);
}

TEST_F(ShopPagingTest, ATapOnATileSelectsItADragOverItDoesNot) {
  Tap(Centre(*Element(0, 2).rect));
  EXPECT_EQ(view_->Preview().CurrentLabel(), "coin2");
  // Past half a page, so the page turns, yet coin3 under the finger must not become the selection.
  Drag(Centre(*Element(0, 3).rect), -0.7f * width_, 60);
  Run(1.0f);
  EXPECT_EQ(view_->Preview().CurrentLabel(), "coin2");
  EXPECT_EQ(view_->CurrentPage(), 1);
  // A few pixels of wobble stay a tap.
  Drag(Centre(*Element(1, 0).rect), 4.0f, 2);
  EXPECT_EQ(view_->Preview().CurrentLabel(), "coin4");
}

TEST_F(ShopPagingTest, TheIndicatorHasAToggleAPageAndTappingOneTurnsToIt) {
  const PageIndicator& dots = view_->Indicator();
  // Counts all the toggles that are on, to show that the others went off and not just that the
  // wanted one came on.
  auto onCount = [&dots] {
    int on = 0;
    for (int i = 0; i < dots.PagesCount(); ++i) on += dots.Indicator(i)->IsOn() ? 1 : 0;
    return on;
  };
  ASSERT_EQ(dots.PagesCount(), 3);
  EXPECT_TRUE(dots.Indicator(0)->IsOn());
  EXPECT_EQ(onCount(), 1);
  Tap(Centre(*dots.Indicator(2)->Attached<engine::ui::UiTransform>()));
  // Checked before more time passes: the tap starts a glide instead of jumping to the page.
  EXPECT_TRUE(Pager().Gliding());
  Run(1.0f);
  EXPECT_FLOAT_EQ(Pager().Position(), 2.0f);
  EXPECT_TRUE(dots.Indicator(2)->IsOn());
  EXPECT_EQ(onCount(), 1);
  Tap(Centre(*dots.Indicator(2)->Attached<engine::ui::UiTransform>()));
  EXPECT_TRUE(dots.Indicator(2)->IsOn()) << "tapping the current one keeps it";

  // A refill with fewer pages reuses the toggles and hides the rest.
  view_->OnInventoryCategorySelected("hats");
  ASSERT_EQ(dots.PagesCount(), 1);
  EXPECT_EQ(view_->CurrentPage(), 0);
  EXPECT_TRUE(dots.Indicator(0)->IsOn());
  // Index 1 is past PagesCount, but Indicator still returns the toggle left over from the three
  // pages, now inactive.
  EXPECT_FALSE(dots.Indicator(1)->Object().ActiveSelf());
  // The refill's move from page 2 to page 0 is reported like a turn by hand, while the second tap
  // on the current toggle is not.
  EXPECT_EQ(listener_.pages, (std::vector<int>{2, 0}));
}

TEST_F(ShopTest, PagesHoldOneCategoryEachAndTheIndicatorCountsThem) {
  view_->Show();
  ASSERT_EQ(view_->PageCount(), 3);
  EXPECT_EQ(view_->Indicator().PagesCount(), 3);
  EXPECT_EQ(view_->Page(0).used, 4u);
  // The six coin items split into 4 and 2. The ad items then start a page of their own, although
  // two slots here are free.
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
  // Hiding and showing fills the pages anew, so the selection has to come from the equipped item
  // in the profile.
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
  // 120 lies between the two prices tried: coin2 at 150 is refused and leaves the wallet alone,
  // coin1 at 100 is bought and leaves 20.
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
  // No service is registered here, so Unlock returns false and still answers the callback with
  // false.
  UnlockManager bare(profile_);
  const InventoryGood keysItem(config_.Inventories[1].inventory[0], true);
  // Starts as true, so that a false afterwards proves the callback was called.
  bool answer = true;
  EXPECT_FALSE(bare.Unlock(keysItem, [&answer](bool ok) { answer = ok; }));
  EXPECT_FALSE(answer);
  EXPECT_FALSE(bare.Unlock(keysItem, nullptr)) << "the callback may be absent";

  ads_.available = false;
  // Index 6 is ad0, the first item after the six coin items.
  const InventoryGood adItem(config_.Inventories[0].inventory[6], true);
  answer = true;
  // The return value tells that a service took the request, the callback how it ended. With no ad
  // available the first is true and the second false.
  EXPECT_TRUE(manager_.Unlock(adItem, [&answer](bool ok) { answer = ok; }));
  EXPECT_FALSE(answer);
  EXPECT_FALSE(profile_.HasItem("ad0"));
}

TEST_F(ShopTest, RandomRewardUnlockWaitsForTheAdAndSkipsWhenNoneAreLeft) {
  view_->Show();
  view_->OnUnlockRandomWithReward();
  ASSERT_TRUE(ads_.pending);
  auto answer = std::move(ads_.pending);
  // A moved-from std::function may hold anything, so pending is cleared by hand; the check further
  // down relies on it being empty.
  ads_.pending = nullptr;
  answer(true);
  int owned = 0;
  // The item is picked at random, so the test counts the owned ones instead of naming one.
  for (const char* id : {"ad0", "ad1", "ad2"}) owned += profile_.HasItem(id) ? 1 : 0;
  EXPECT_EQ(owned, 1);
  ASSERT_NE(view_->Selected(), nullptr);
  EXPECT_EQ(view_->CurrentPage(), 2) << "the unlocked item is selected on its page";

  // Granting all three leaves no locked ad item, whichever one the draw has already given.
  profile_.AddItem("ad0", 1);
  profile_.AddItem("ad1", 1);
  profile_.AddItem("ad2", 1);
  view_->OnUnlockRandomWithReward();
  EXPECT_FALSE(ads_.pending) << "no locked reward items: nothing asked";

  ads_.available = true;
  EXPECT_THROW(model_->LoadCategoryInventory("shoes"), std::invalid_argument);
}

}  // namespace
