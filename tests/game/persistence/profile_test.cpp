/*
 * Checks the player profile on top of a real container and its save files: currency changes, item
 * counts, equipped items and the events they raise. The fixture binds the container, lets the
 * installer register the profile's records, resolves the profile and counts its events; a test
 * then acts on the profile and compares counters and stored records. Currencies and items share
 * one store of counts, so a currency can be looked up as an item and the other way round.
 */
#include <gtest/gtest.h>

#include "engine/di/context.h"
#include "game/persistence/profile/base_user_profile_model.h"
#include "game/persistence/profile/currencies.h"
#include "game/persistence/profile/user_profile_installer.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace game::persistence;

class ProfileTest : public ::testing::Test {
 protected:
  // Listeners are added in the body, after Compose has finished, so nothing raised during setup is
  // counted.
  ProfileTest() : profile(Compose(container, saves)) {
    profile.OnWalletUpdated.Add([this] { ++walletEvents; });
    profile.OnInventoryUpdated.Add([this] { ++inventoryEvents; });
    profile.OnDataUpdated.Add([this](UserData& data) {
      ++dataEvents;
      lastData = &data;
    });
  }

  static BaseUserProfileModel& Compose(engine::di::Container& c, DataContainer& saves) {
    // Has to come before the installer, which registers the profile's records in this container.
    c.Bind<DataContainer>().UseInstance(saves);
    UserProfileInstaller().InstallBindings(c);
    return c.Resolve<BaseUserProfileModel>();
  }

  // The order of these members matters: they are built from top to bottom, and Compose uses the
  // container and the saves when it sets profile.
  nf_test::SaveFolder folder;
  engine::Engine engine;
  engine::di::Container container;
  DataContainer saves{folder.Root()};
  BaseUserProfileModel& profile;
  int walletEvents = 0, inventoryEvents = 0, dataEvents = 0;
  UserData* lastData = nullptr;
};

TEST_F(ProfileTest, FirstRunProfile) {
  EXPECT_TRUE(folder.Exists("UserInventory.sav"));
  EXPECT_TRUE(folder.Exists("UserData.sav"));
  EXPECT_EQ(profile.GetCurrencyCount(Currencies::COINS), 0.0);
  EXPECT_TRUE(profile.HasItem(BaseUserProfileModel::DEFAULT_ITEM_ID));
  EXPECT_FALSE(profile.HasItem("Default_Item"));
  // Nothing was equipped under this category, so the default item is the answer.
  EXPECT_EQ(profile.GetEquippedItemId("hats"), "default_item");
  EXPECT_EQ(profile.CurrentItemId(), "default_item");
  EXPECT_EQ(saves.GetData<UserData>().Name, "Player");
}

TEST_F(ProfileTest, WalletNeverGoesBelowZeroAndOnlySuccessNotifies) {
  ASSERT_TRUE(profile.TryUpdateWallet(Currencies::COINS, 10));
  // Spending the whole balance is allowed, as 10 - 10 = 0. Another 1 would give -1 and is refused,
  // so two events are counted.
  EXPECT_TRUE(profile.TryUpdateWallet(Currencies::COINS, -10));
  EXPECT_EQ(profile.GetCurrencyCount(Currencies::COINS), 0.0);
  EXPECT_FALSE(profile.TryUpdateWallet(Currencies::COINS, -1));
  EXPECT_EQ(walletEvents, 2);

  // A refused spend of a currency never held still leaves its key, at 0.
  EXPECT_FALSE(profile.TryUpdateWallet(Currencies::KEYS, -5));
  EXPECT_TRUE(profile.HasItem(Currencies::KEYS));
  EXPECT_EQ(profile.GetCurrencyCount(Currencies::KEYS), 0.0);
  EXPECT_EQ(walletEvents, 2);

  profile.TryUpdateWallet(Currencies::COINS, 7);
  profile.ResetWallet(Currencies::COINS);
  EXPECT_EQ(profile.GetCurrencyCount(Currencies::COINS), 0.0);
  // The earlier two, one for adding 7 and one for the reset.
  EXPECT_EQ(walletEvents, 4);
}

TEST_F(ProfileTest, ItemsAddUpUncheckedAndEquippingNotifiesWithTheRecord) {
  profile.AddItem("car_red", 1);
  profile.AddItem("car_red", 1);
  EXPECT_EQ(profile.GetCurrencyCount("car_red"), 2.0);
  EXPECT_EQ(inventoryEvents, 2);
  profile.AddItem("car_red", -5);  // no floor for items
  EXPECT_EQ(profile.GetCurrencyCount("car_red"), -3.0);

  profile.SetCurrentItemId("car_red");
  EXPECT_EQ(profile.CurrentItemId(), "car_red");
  EXPECT_EQ(dataEvents, 1);
  // Listeners get the stored record itself and not a copy, so the addresses match.
  EXPECT_EQ(lastData, &saves.GetData<UserData>());
  profile.EquipItem(BaseUserProfileModel::CURRENT_ITEM_CATEGORY, "car_blue");
  EXPECT_EQ(profile.CurrentItemId(), "car_blue");
  // Both calls above write to the current-item category, so the second replaces the first one's
  // entry.
  EXPECT_EQ(saves.GetData<UserData>().EquippedItemIds.Count(), 1u);
}

TEST_F(ProfileTest, ProfileSurvivesARestart) {
  profile.TryUpdateWallet(Currencies::COINS, 12.5);
  profile.EquipItem("hat", "cap");
  // Set on the record directly, past the profile; Save() writes the record as it stands.
  saves.GetData<UserData>().Name = "Ana";
  saves.Save();

  DataContainer next(folder.Root());
  // New records are filled from the files as they are registered and share nothing with the
  // fixture's.
  next.RegisterSaveable(std::make_shared<UserInventory>())
      .RegisterSaveable(std::make_shared<UserData>());
  EXPECT_EQ(next.GetData<UserInventory>().GetItemCount("coins"), 12.5);
  EXPECT_EQ(next.GetData<UserData>().EquippedItemIds["hat"], "cap");
  EXPECT_EQ(next.GetData<UserData>().Name, "Ana");
}

}  // namespace
