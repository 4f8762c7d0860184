/*
 * Starts a child process that saves in a loop, kills it after a random pause and checks that what
 * it leaves on disk loads without a logged error. The rounds share one folder, so each child
 * continues from the level the round before left. The child sends one byte through a pipe after
 * its first complete save, and the parent waits for it, so a full set of files exists before the
 * kill. The parent then loads the records itself and compares them with each other and with the
 * last round.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "game/persistence/profile/user_data.h"
#include "game/persistence/profile/user_inventory.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/save/data_container.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace game::persistence;

struct Records {
  std::shared_ptr<LevelProgressData> level = std::make_shared<LevelProgressData>();
  std::shared_ptr<MoneyProgressData> money = std::make_shared<MoneyProgressData>();
  std::shared_ptr<UserInventory> inventory = std::make_shared<UserInventory>();
  std::shared_ptr<UserData> user = std::make_shared<UserData>();

  void Register(DataContainer& container) {
    // The level goes first and is saved before the user data; the check on the user's level relies
    // on this order.
    container.RegisterSaveable(level)
        .RegisterSaveable(money)
        .RegisterSaveable(inventory)
        .RegisterSaveable(user);
  }
};

// The child: continues from what it finds and saves in a loop, every record changing each
// time; tells the parent after its first complete save.
[[noreturn]] void SaveForever(const std::filesystem::path& root, int readyFd) {
  try {
    DataContainer container(root);
    Records records;
    records.Register(container);
    bool told = false;
    // Starting one above the loaded level keeps the numbers rising from round to round, so a lost
    // save shows as a drop.
    for (int n = records.level->Level() + 1;; ++n) {
      records.level->SaveLevelNumber(n);
      // Number and id share a file, so a mix of two saves would show, such as level 8 with day-7.
      records.level->SaveLevelId("day-" + std::to_string(n));
      records.money->AddMoney(1);
      for (int i = 0; i < 200; ++i) records.inventory->Items().Set("item_" + std::to_string(i), n);
      records.user->Level = n;
      // The length runs from 0 to 96 and starts over, so the file also shrinks between saves.
      records.user->Name = std::string(static_cast<std::size_t>(n % 97), 'x');
      container.Save();
      if (!told) {
        told = ::write(readyFd, "r", 1) == 1;
      }
    }
  } catch (...) {
    ::_exit(3);
  }
}

TEST(KillDuringSave, WhatIsLeftAlwaysLoads) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build starts no processes";
#endif
  nf_test::SaveFolder folder;
  std::mt19937 rng(20240611u);
  std::uniform_int_distribution<int> pause(0, 4000);  // microseconds
  int lastLevel = 0;
  int cutShort = 0;
  for (int round = 0; round < 200; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      // Does not return, so the child cannot run on into the parent's half of the loop.
      SaveForever(folder.Root(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early gives a read of 0 bytes
    // here instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the saving child died in round " << round;
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    // Counted before registering, since loading removes leftover temporaries.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Saves()))
      cutShort += entry.path().filename().string().front() == '.';

    engine::log::Capture log;
    DataContainer container(folder.Root());
    Records records;
    records.Register(container);
    for (const auto& entry : log.Entries())
      ASSERT_NE(entry.level, engine::log::Level::Error)
          << "round " << round << ": " << entry.message;
    const int level = records.level->Level();
    ASSERT_EQ(records.level->LevelId(), "day-" + std::to_string(level));
    ASSERT_GE(level, lastLevel) << "round " << round << ": a saved level was lost";
    ASSERT_EQ(records.inventory->Items().Count(), 200u);
    // A kill between the two files may leave level 9 with user level 8, but not 7.
    ASSERT_GE(records.user->Level, level - 1);  // saved after the level, possibly cut before
    lastLevel = level;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.Saves()))
    EXPECT_EQ(entry.path().extension(), ".sav") << entry.path();
  RecordProperty("kills_during_a_write", cutShort);
  std::printf("%d of 200 kills cut a write short\n", cutShort);
}

}  // namespace
