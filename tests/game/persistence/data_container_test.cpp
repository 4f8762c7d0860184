#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/save/data_container.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace game::persistence;

const char* kLevelFile = "LevelProgressData.sav";

TEST(DataContainer, RegistrationChainsLoadsInPlaceAndRejectsASecondRecordOfAType) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  auto level = std::make_shared<LevelProgressData>();
  auto money = std::make_shared<MoneyProgressData>();
  EXPECT_EQ(&container.RegisterSaveable(level).RegisterSaveable(money), &container);
  EXPECT_EQ(&container.GetData<LevelProgressData>(), level.get());
  EXPECT_EQ(&container.GetData<MoneyProgressData>(), money.get());
  EXPECT_EQ(container.SaveLocation(), (folder.Root() / "Saves").string());
  EXPECT_EQ(container.FileExtension(), ".sav");

  try {
    container.RegisterSaveable(std::make_shared<LevelProgressData>());
    FAIL() << "registered a type twice";
  } catch (const DataContainerError& e) {
    EXPECT_STREQ(e.what(),
                 "Game.SaveSystem.LevelProgress.LevelProgressData already exist in container.");
  }
  EXPECT_EQ(&container.GetData<LevelProgressData>(), level.get());

  DataContainer empty(folder.Root());
  try {
    empty.GetData<MoneyProgressData>();
    FAIL() << "found an unregistered type";
  } catch (const DataContainerError& e) {
    EXPECT_STREQ(e.what(),
                 "not found Game.SaveSystem.MoneyProgress.MoneyProgressData in container");
  }
}

TEST(DataContainer, SavedRecordsAreReadBackByTheNextRun) {
  nf_test::SaveFolder folder;
  {
    DataContainer container(folder.Root());
    auto level = std::make_shared<LevelProgressData>();
    auto money = std::make_shared<MoneyProgressData>();
    container.RegisterSaveable(level).RegisterSaveable(money);
    level->SaveLevelNumber(12);
    level->SaveLevelId("day-\"7\"");
    level->IncreaseAttempts();
    level->SaveLoadLastLevel(true);
    level->SaveLevelTime(99);
    money->AddMoney(345);
    container.Save();
  }
  DataContainer container(folder.Root());
  auto level = std::make_shared<LevelProgressData>();
  auto money = std::make_shared<MoneyProgressData>();
  container.RegisterSaveable(level).RegisterSaveable(money);
  EXPECT_EQ(level->Level(), 12);
  EXPECT_EQ(level->LevelId(), "day-\"7\"");
  EXPECT_EQ(level->CurrentLevelAttempts(), 1);
  EXPECT_TRUE(level->LoadLastLevel());
  EXPECT_EQ(level->LevelTime(), 0);  // not saved
  EXPECT_EQ(money->Money(), 345);
}

TEST(DataContainer, LoadingKeepsFirstRunValuesOfMissingMembersAndSkipsUnknownOnes) {
  nf_test::SaveFolder folder;
  folder.Write(kLevelFile,
               "\xEF\xBB\xBF{\"$type\": \"Some.Other.Tag, Elsewhere\", \"current_level\": 4,"
               " \"added_later\": {\"$type\": \"X, Y\", \"deep\": [1, 2]},"
               " \"current_level_id\": null}");
  DataContainer container(folder.Root());
  auto level = std::make_shared<LevelProgressData>();
  level->SaveLevelNumber(77);  // replaced by first-run values, then by the file
  level->IncreaseAttempts();
  container.RegisterSaveable(level);
  EXPECT_EQ(level->Level(), 4);
  EXPECT_EQ(level->LevelId(), "");
  EXPECT_EQ(level->CurrentLevelAttempts(), 0);
  EXPECT_FALSE(level->LoadLastLevel());
  EXPECT_FALSE(folder.Exists("LevelProgressData.sav.bad"));
}

TEST(DataContainer, UnusableSaveFileIsKeptAsideAndTheRecordStartsFresh) {
  const char* cases[] = {
      "",
      "   ",
      "not json at all",
      "{\"current_level\": 3",
      "[1, 2, 3]",
      "{\"current_level\": \"three\"}",
      "{\"current_level\": 3000000000}",
      "{\"current_level\": 3, \"load_last_level\": 1}",
      "{\"current_level_id\": \"\xFF\xFE\"}",
      "{\"current_level\": 1e400}",
  };
  for (const char* bytes : cases) {
    SCOPED_TRACE(bytes);
    nf_test::SaveFolder folder;
    folder.Write(kLevelFile, bytes);
    engine::log::Capture log;
    DataContainer container(folder.Root());
    auto level = std::make_shared<LevelProgressData>();
    ASSERT_NO_THROW(container.RegisterSaveable(level));
    EXPECT_EQ(level->Level(), 0);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "LevelProgressData.sav"));
    EXPECT_EQ(folder.Read("LevelProgressData.sav.bad"), bytes);
    EXPECT_FALSE(folder.Exists(kLevelFile));
    container.Save();
    EXPECT_EQ(folder.Read(kLevelFile), level->SerializeData());
  }
}

TEST(DataContainer, AnotherBadFileReplacesTheKeptCopy) {
  nf_test::SaveFolder folder;
  for (const char* bytes : {"first", "second"}) {
    folder.Write(kLevelFile, bytes);
    engine::log::Capture log;
    DataContainer container(folder.Root());
    container.RegisterSaveable(std::make_shared<LevelProgressData>());
  }
  EXPECT_EQ(folder.Read("LevelProgressData.sav.bad"), "second");
}

TEST(DataContainer, FailedWriteReportsTheErrorAndEndsTheSave) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  auto level = std::make_shared<LevelProgressData>();
  auto money = std::make_shared<MoneyProgressData>();
  container.RegisterSaveable(level).RegisterSaveable(money);
  const std::string moneyBefore = folder.Read("MoneyProgressData.sav");
  // The level file's place is taken by a folder that cannot be replaced.
  std::filesystem::remove(folder.File(kLevelFile));
  std::filesystem::create_directories(folder.File(kLevelFile) / "occupied");
  money->AddMoney(50);
  try {
    container.Save();
    FAIL() << "save reported success";
  } catch (const SaveError& e) {
    EXPECT_NE(std::string(e.what()).find("LevelProgressData.sav"), std::string::npos) << e.what();
  }
  EXPECT_EQ(folder.Read("MoneyProgressData.sav"), moneyBefore);  // later records not written
  for (const auto& entry : std::filesystem::directory_iterator(folder.Saves()))
    EXPECT_EQ(entry.path().filename().string().front() == '.', false) << entry.path();
}

TEST(DataContainer, LoadAllReadsEveryRecordAgainAndStaleTemporariesGo) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  auto money = std::make_shared<MoneyProgressData>();
  container.RegisterSaveable(money);
  money->AddMoney(10);
  folder.Write("MoneyProgressData.sav", "{\"money\": 42}");
  folder.Write(".MoneyProgressData.sav.Ab12Cd", "{\"mon");  // left by a killed save
  container.LoadAll();
  EXPECT_EQ(money->Money(), 42);
  EXPECT_FALSE(folder.Exists(".MoneyProgressData.sav.Ab12Cd"));
}

}  // namespace
