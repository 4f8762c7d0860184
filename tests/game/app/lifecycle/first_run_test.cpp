#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/game/persistence/save_folder.h"

namespace {

// The first day has started: its configuration's id is saved.
const char* kLevelFirstRun =
    "{\n"
    "  \"$type\": \"Game.SaveSystem.LevelProgress.LevelProgressData, GameModule\",\n"
    "  \"current_level\": 0,\n"
    "  \"current_level_id\": \"day-01\",\n"
    "  \"current_level_attempts\": 0,\n"
    "  \"load_last_level\": false\n"
    "}";
const char* kMoneyFirstRun =
    "{\n"
    "  \"$type\": \"Game.SaveSystem.MoneyProgress.MoneyProgressData, GameModule\",\n"
    "  \"money\": 0\n"
    "}";

int RunGame(const std::filesystem::path& dataDir) {
  const std::string command = std::string("'") + NIGHTFARE_EXE +
                              "' --headless --frames 120 --data-dir '" + dataDir.string() +
                              "' --log-level error";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole game, twice, on one data folder.
TEST(FirstRun, WritesTheProgressFilesAndTheNextStartReadsThemBack) {
  nf_test::SaveFolder folder;
  const auto dataDir = folder.Root() / "EMPTY";
  ASSERT_EQ(RunGame(dataDir), 0);
  const auto saves = dataDir / "Saves";
  EXPECT_EQ(nf_test::SaveFolder::ReadFile(saves / "LevelProgressData.sav"), kLevelFirstRun);
  EXPECT_EQ(nf_test::SaveFolder::ReadFile(saves / "MoneyProgressData.sav"), kMoneyFirstRun);

  // Progress made since (an older version's file, with a byte-order mark and a member this
  // version does not know) survives the second start and its save at shutdown.
  nf_test::SaveFolder::WriteFile(saves / "MoneyProgressData.sav",
                                 "\xEF\xBB\xBF{\"money\": 1250, \"legacy\": true}");
  ASSERT_EQ(RunGame(dataDir), 0);
  EXPECT_EQ(nf_test::SaveFolder::ReadFile(saves / "MoneyProgressData.sav"),
            "{\n"
            "  \"$type\": \"Game.SaveSystem.MoneyProgress.MoneyProgressData, GameModule\",\n"
            "  \"money\": 1250\n"
            "}");
  EXPECT_FALSE(std::filesystem::exists(saves / "MoneyProgressData.sav.bad"));
}

}  // namespace
