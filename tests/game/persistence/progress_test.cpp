/*
 * Checks the level and money records, alone and through the decorators that add change
 * notifications, and then the wiring done by the installer. A decorator works on the record it
 * wraps, so a change made through it also shows in the record the container saves. Counters and
 * balances stop at the 32-bit limits. The last two tests cover the order of setup: the records
 * must be registered in the container before the decorators are bound.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/di/context.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/progress/progress_decorators.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/persistence/save/data_container.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace game::persistence;

TEST(LevelProgress, OnlyLevelNumberChangesNotify) {
  LevelProgressData record;
  LevelProgressDataDecorator level(record);
  int notified = 0;
  level.SubscribeLevelUpdate([&] { ++notified; });
  // Pairs one call with the notifications it must cause. The rows run in order on the same record,
  // so the level goes to 1, back to 0, and is then set to the 0 it already has.
  const struct {
    std::function<void()> op;
    int notifies;
  } cases[] = {
      {[&] { level.IncreaseLevel(); }, 1},    {[&] { level.DecreaseLevel(); }, 1},
      {[&] { level.SaveLevelNumber(0); }, 1},  // the number does not change, still notifies
      {[&] { level.SaveLevelId("x"); }, 0},   {[&] { level.SaveLoadLastLevel(true); }, 0},
      {[&] { level.SaveLevelTime(5); }, 0},   {[&] { level.IncreaseAttempts(); }, 0},
      {[&] { level.ClearLevel(); }, 0},
  };
  for (const auto& c : cases) {
    // Reset for each row, so the count belongs to one call.
    notified = 0;
    c.op();
    EXPECT_EQ(notified, c.notifies);
  }
}

TEST(LevelProgress, SavedCountersAtTheEndsOfTheirRangeSaturate) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  LevelProgressData record;
  // Loading from JSON puts both counters at 2147483647, the 32-bit maximum, without counting up to
  // it.
  record.FillFromJson(Json::parse(R"({"current_level": 2147483647,
                                      "current_level_attempts": 2147483647})"));
  // One more would overflow a signed 32-bit value, which is undefined in C++, so the counter has
  // to stay where it is.
  record.IncreaseLevel();
  record.IncreaseAttempts();
  EXPECT_EQ(record.Level(), kMax);
  EXPECT_EQ(record.CurrentLevelAttempts(), kMax);
  record.SaveLevelNumber(kMin);
  record.DecreaseLevel();
  EXPECT_EQ(record.Level(), kMin);
}

TEST(LevelProgress, ClearLevelResetsAttemptsAndTimeOnly) {
  LevelProgressData record;
  record.SaveLevelNumber(3);
  record.SaveLevelId("day-c");
  record.SaveLoadLastLevel(true);
  record.IncreaseAttempts();
  record.SaveLevelTime(40);
  record.ClearLevel();
  EXPECT_EQ(record.Level(), 3);
  EXPECT_EQ(record.LevelId(), "day-c");
  EXPECT_TRUE(record.LoadLastLevel());
  EXPECT_EQ(record.CurrentLevelAttempts(), 0);
  EXPECT_EQ(record.LevelTime(), 0);
  // Four steps down from 3 give 2, 1, 0 and -1.
  record.DecreaseLevel();
  record.DecreaseLevel();
  record.DecreaseLevel();
  record.DecreaseLevel();
  EXPECT_EQ(record.Level(), -1);  // no lower limit
  record.SaveLevelTime(12);
  record.InitDefaultData();
  EXPECT_EQ(record.LevelTime(), 12);  // first-run values leave the level time alone
}

TEST(MoneyProgress, BalanceRulesAndNotifications) {
  MoneyProgressData record;
  MoneyProgressDataDecorator money(record);
  int notified = 0;
  const auto token = money.SubscribeMoneyUpdate([&] { ++notified; });
  // 30 - 5 = 25, and taking 100 from that stops at 0 instead of -75. That makes three calls and
  // three notifications.
  money.AddMoney(30);
  money.AddMoney(-5);  // added as it is
  EXPECT_EQ(money.Money(), 25);
  money.RemoveMoney(100);  // never below 0, still notifies
  EXPECT_EQ(money.Money(), 0);
  EXPECT_EQ(notified, 3);
  // Removing a negative amount adds it: 0 - (-7) = 7.
  money.RemoveMoney(-7);
  EXPECT_EQ(money.Money(), 7);
  // Sums stop at the 32-bit limits instead of wrapping the balance.
  money.AddMoney(std::numeric_limits<std::int32_t>::max());
  // The balance was 7, so the full sum would not fit in 32 bits.
  EXPECT_EQ(money.Money(), std::numeric_limits<std::int32_t>::max());

  // A listener added twice is called twice; removing one leaves the other.
  const auto second = money.SubscribeMoneyUpdate([&] { ++notified; });
  notified = 0;
  // The balance is already at its maximum and cannot rise, yet both listeners are called.
  money.AddMoney(1);
  EXPECT_EQ(notified, 2);
  // Both listeners do the same thing; the token tells which of them to remove.
  money.UnsubscribeMoneyUpdate(second);
  money.AddMoney(1);
  EXPECT_EQ(notified, 3);
  money.UnsubscribeMoneyUpdate(token);
  // No listener is left, so the count stays at 3.
  money.AddMoney(1);
  EXPECT_EQ(notified, 3);
}

TEST(SaveablesInstaller, RegistersBothRecordsAndTheDecoratorsWrapThem) {
  nf_test::SaveFolder folder;
  engine::Engine engine;
  engine::di::Container container;
  DataContainer saves(folder.Root());
  container.Bind<DataContainer>().UseInstance(saves);
  // Registers the records that the next call looks up; swapping the two lines gives the error
  // checked in the next test.
  SaveablesInstaller().InstallBindings(container);
  BindProgressDecorators(container);
  EXPECT_TRUE(folder.Exists("LevelProgressData.sav"));
  EXPECT_TRUE(folder.Exists("MoneyProgressData.sav"));

  auto& level = container.Resolve<ILevelProgressSaveable>();
  // Both interfaces must lead to one object, or readers of ILevelInfo would miss changes made
  // through the other. The cast is needed because the two base parts of an object can have
  // different addresses.
  EXPECT_EQ(&container.Resolve<ILevelInfo>(), dynamic_cast<ILevelInfo*>(&level));
  level.IncreaseLevel();
  // Read from the container's own record, the one a save would write.
  EXPECT_EQ(saves.GetData<LevelProgressData>().Level(), 1);
  container.Resolve<IMoneyProgressSaveable>().AddMoney(9);
  EXPECT_EQ(container.Resolve<IMoneyInfo>().Money(), 9);
  EXPECT_EQ(saves.GetData<MoneyProgressData>().Money(), 9);
}

TEST(SaveablesInstaller, DecoratorsBeforeTheRecordsAreRegisteredFailWithTheContainerMessage) {
  nf_test::SaveFolder folder;
  engine::Engine engine;
  engine::di::Container container;
  DataContainer saves(folder.Root());
  container.Bind<DataContainer>().UseInstance(saves);
  try {
    // The records are looked up while binding and not at first use, so the error appears here. It
    // names the level record, the first one found missing.
    BindProgressDecorators(container);
    FAIL() << "bound decorators without records";
  } catch (const DataContainerError& e) {
    EXPECT_STREQ(e.what(),
                 "not found Game.SaveSystem.LevelProgress.LevelProgressData in container");
  }
}

}  // namespace
