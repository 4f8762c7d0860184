/*
 * Runs DataContainer against real files in a throwaway folder and checks what registering, saving
 * and loading do to the records in memory and to the bytes on disk. Registering a record loads its
 * file at once, or writes one on a first run, so a test of that load puts the file in place first.
 * Other tests damage the file, make file calls fail or put another kind of file under its name,
 * and check that what was there is kept while the record falls back to first-run values. A save
 * that fails ends with SaveError and leaves later records unwritten.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/save/data_container.h"
#include "tests/engine/core/faulty_files.h"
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
  // Addresses are compared, not values: the container must hand out the registered object itself,
  // since the caller keeps changing it through its own pointer.
  EXPECT_EQ(&container.GetData<LevelProgressData>(), level.get());
  EXPECT_EQ(&container.GetData<MoneyProgressData>(), money.get());
  EXPECT_EQ(container.SaveLocation(), (folder.Root() / "Saves").string());
  EXPECT_EQ(container.FileExtension(), ".sav");

  try {
    container.RegisterSaveable(std::make_shared<LevelProgressData>());
    // FAIL() by default returns from the test instead of throwing, so the catch below cannot hide
    // it.
    FAIL() << "registered a type twice";
  } catch (const DataContainerError& e) {
    EXPECT_STREQ(e.what(),
                 "Game.SaveSystem.LevelProgress.LevelProgressData already exist in container.");
  }
  // The refused registration must leave the first record in place.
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
    // The inner scope ends this container and its records before the second set is built, so the
    // values checked below can only come from the files.
    DataContainer container(folder.Root());
    auto level = std::make_shared<LevelProgressData>();
    auto money = std::make_shared<MoneyProgressData>();
    container.RegisterSaveable(level).RegisterSaveable(money);
    level->SaveLevelNumber(12);
    // The quotes inside the id make the round trip cover string escaping in the saved JSON.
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
  // The text starts with the UTF-8 byte order mark and carries type tags that fit no record, an
  // unknown nested member and a null id. Loading must pass over them and still take current_level.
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
  // The attempt counted before registering is gone: the file has no such member, so the first-run
  // 0 stands.
  EXPECT_EQ(level->CurrentLevelAttempts(), 0);
  EXPECT_FALSE(level->LoadLastLevel());
  EXPECT_FALSE(folder.Exists("LevelProgressData.sav.bad"));
}

TEST(DataContainer, UnusableSaveFileIsKeptAsideAndTheRecordStartsFresh) {
  // The entries fail for different reasons, among them cut-off JSON, a root that is not an object,
  // a member of the wrong type and bytes that are not valid UTF-8. 3000000000 is above the 32-bit
  // maximum of 2147483647, and 1e400 is more than a double can hold.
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
    // The folder's path is the same for each case, as it comes from the test's name. Building it
    // anew per case keeps one case's .bad copy out of the next.
    nf_test::SaveFolder folder;
    folder.Write(kLevelFile, bytes);
    // Capturing starts before registration, because that is when the file is loaded and the error
    // logged.
    engine::log::Capture log;
    DataContainer container(folder.Root());
    auto level = std::make_shared<LevelProgressData>();
    ASSERT_NO_THROW(container.RegisterSaveable(level));
    // This holds even where current_level itself is readable, as in the entry with load_last_level
    // 1: a bad file is dropped whole, not member by member.
    EXPECT_EQ(level->Level(), 0);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "LevelProgressData.sav"));
    EXPECT_EQ(folder.Read("LevelProgressData.sav.bad"), bytes);
    EXPECT_FALSE(folder.Exists(kLevelFile));
    // The damaged file has been moved aside, so its name is free and this save writes the fresh
    // record there.
    container.Save();
    EXPECT_EQ(folder.Read(kLevelFile), level->SerializeData());
  }
}

TEST(DataContainer, FailedLoadsInARowKeepEveryEarlierCopy) {
  nf_test::SaveFolder folder;
  // Acts as one run of the game: puts a damaged file in place, loads, saves, and returns whether
  // the load error was logged.
  auto load = [&](const char* bytes) {
    folder.Write(kLevelFile, bytes);
    engine::log::Capture log;
    DataContainer container(folder.Root());
    container.RegisterSaveable(std::make_shared<LevelProgressData>());
    container.Save();
    return log.Contains(engine::log::Level::Error, "cannot be loaded");
  };
  // The third round repeats the bytes of the first. It is still reported as a failed load but adds
  // no third copy.
  for (const char* bytes : {"real progress, damaged", "second", "real progress, damaged"})
    EXPECT_TRUE(load(bytes));
  EXPECT_EQ(folder.Read("LevelProgressData.sav.bad"), "real progress, damaged");
  EXPECT_EQ(folder.Read("LevelProgressData.sav.bad.2"), "second");
  EXPECT_FALSE(folder.Exists("LevelProgressData.sav.bad.3")) << "the same bytes are kept once";
  // These fill .bad.3, .bad.4 and .bad.5, the last free places for copies.
  for (const char* bytes : {"3", "4", "5"}) load(bytes);
  // Every copy is taken: the damaged file stays where it is and is not written over.
  load("sixth");
  EXPECT_EQ(folder.Read(kLevelFile), "sixth");
  EXPECT_EQ(folder.Read("LevelProgressData.sav.bad"), "real progress, damaged");
  EXPECT_EQ(folder.Read("LevelProgressData.sav.bad.5"), "5");
}

TEST(DataContainer, ASaveThatCannotBeReadIsLeftAsItIsAndNotWritten) {
  using Call = engine::testing::FaultyFiles::Call;
  // Opening the file, asking for its status and reading its bytes fail in turn. A file that cannot
  // be read may still be good, so unlike a damaged one it is neither moved aside nor replaced.
  for (Call call : {Call::Open, Call::Fstat, Call::Read}) {
    SCOPED_TRACE(static_cast<int>(call));
    nf_test::SaveFolder folder;
    const std::string saved = "{\"current_level\": 12}";
    folder.Write(kLevelFile, saved);
    engine::log::Capture log;
    DataContainer container(folder.Root());
    auto level = std::make_shared<LevelProgressData>();
    auto money = std::make_shared<MoneyProgressData>();
    {
      // The fault ends with this block, so only registration meets it; the save and the next start
      // below use working file calls.
      engine::testing::FaultyFiles fault(call, kLevelFile);
      container.RegisterSaveable(level).RegisterSaveable(money);
    }
    EXPECT_EQ(level->Level(), 0) << "first-run values in memory";
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "LevelProgressData.sav cannot be read"));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, engine::testing::ErrorText()));
    // Both records change, so the save has something new for each: the money must reach its file
    // and the level must not.
    level->SaveLevelNumber(1);
    money->AddMoney(5);
    container.Save();
    EXPECT_EQ(folder.Read(kLevelFile), saved) << "the good save survives the run";
    EXPECT_EQ(folder.Read("MoneyProgressData.sav"), money->SerializeData()) << "others saved";
    EXPECT_FALSE(folder.Exists("LevelProgressData.sav.bad"));

    auto next = std::make_shared<LevelProgressData>();
    // The temporary container is gone after this statement, but the record is shared with the test
    // and keeps what was loaded.
    DataContainer(folder.Root()).RegisterSaveable(next);
    EXPECT_EQ(next->Level(), 12) << "the next start reads it";
  }
}

TEST(DataContainer, AFifoOrALinkToAnEndlessDeviceIsRefusedAndKept) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build's file system (node's, in the tests) has no FIFOs";
#endif
  nf_test::SaveFolder folder;
  // SaveFolder creates only the root, so Saves has to exist before anything is placed in it by
  // hand.
  std::filesystem::create_directories(folder.Saves());
  // A plain open of a FIFO for reading waits for a writer, and /dev/zero has no end, so reading
  // either as a save would hang.
  ASSERT_EQ(::mkfifo(folder.File(kLevelFile).c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", folder.File("MoneyProgressData.sav"));
  engine::log::Capture log;
  DataContainer container(folder.Root());
  auto level = std::make_shared<LevelProgressData>();
  auto money = std::make_shared<MoneyProgressData>();
  container.RegisterSaveable(level).RegisterSaveable(money);  // returns: no blocking read
  EXPECT_EQ(log.Count("not a regular file"), 2u);
  container.Save();
  EXPECT_TRUE(std::filesystem::is_fifo(folder.File(kLevelFile)));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("MoneyProgressData.sav")));
}

TEST(DataContainer, FolderFlushFailuresAreReported) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  // Registered before the fault begins, so the first-run file is written normally and the failure
  // falls on Save() alone.
  container.RegisterSaveable(std::make_shared<MoneyProgressData>());
  engine::testing::FaultyFiles fault(engine::testing::FaultyFiles::Call::FolderFsync, "/Saves");
  try {
    container.Save();
    FAIL() << "a failing flush reported as success";
  } catch (const SaveError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot flush folder " + folder.Saves().string() + ": " +
                                         engine::testing::ErrorText());
  }
  engine::log::Capture log;
  // The fault is still active here. On a first run a failed folder flush is logged and not thrown,
  // and the new file is in place all the same.
  container.RegisterSaveable(std::make_shared<LevelProgressData>());  // first run of a record
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "cannot flush folder"));
  EXPECT_TRUE(folder.Exists(kLevelFile));
}

TEST(DataContainer, AFirstRunThatCannotWriteFails) {
  nf_test::SaveFolder folder;
  // A plain file stands where a folder is needed, so Saves cannot be created below it and the
  // first-run write has to throw.
  nf_test::SaveFolder::WriteFile(folder.Root() / "file", "not a folder");
  DataContainer container(folder.Root() / "file");
  EXPECT_THROW(container.RegisterSaveable(std::make_shared<MoneyProgressData>()), SaveError);

  DataContainer full(folder.Root());
  // ENOSPC is the error of a full disk; its text must reach the caller through the exception.
  engine::testing::FaultyFiles fault(engine::testing::FaultyFiles::Call::Write, "", ENOSPC);
  try {
    full.RegisterSaveable(std::make_shared<MoneyProgressData>());
    FAIL() << "a first run on a full disk reported as success";
  } catch (const SaveError& e) {
    EXPECT_NE(std::string(e.what()).find(engine::testing::ErrorText(ENOSPC)), std::string::npos);
  }
}

TEST(DataContainer, FailedWriteReportsTheErrorAndEndsTheSave) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  auto level = std::make_shared<LevelProgressData>();
  auto money = std::make_shared<MoneyProgressData>();
  container.RegisterSaveable(level).RegisterSaveable(money);
  // Kept to show later that the money file still has its first-run content and not the added 50.
  const std::string moneyBefore = folder.Read("MoneyProgressData.sav");
  // The level file's place is taken by a folder that cannot be replaced.
  std::filesystem::remove(folder.File(kLevelFile));
  // The inner folder keeps the outer one from being empty, so a plain remove cannot clear the way
  // either.
  std::filesystem::create_directories(folder.File(kLevelFile) / "occupied");
  money->AddMoney(50);
  try {
    container.Save();
    FAIL() << "save reported success";
  } catch (const SaveError& e) {
    EXPECT_NE(std::string(e.what()).find("LevelProgressData.sav"), std::string::npos) << e.what();
  }
  EXPECT_EQ(folder.Read("MoneyProgressData.sav"), moneyBefore);  // later records not written
  // Temporary files start with a dot, and a failed save must not leave one behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Saves()))
    EXPECT_EQ(entry.path().filename().string().front() == '.', false) << entry.path();
}

TEST(DataContainer, LoadAllReadsEveryRecordAgainAndStaleTemporariesGo) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  auto money = std::make_shared<MoneyProgressData>();
  container.RegisterSaveable(money);
  money->AddMoney(10);
  // The file's 42 must replace the 10 held in memory, not add to it to give 52.
  folder.Write("MoneyProgressData.sav", "{\"money\": 42}");
  folder.Write(".MoneyProgressData.sav.Ab12Cd", "{\"mon");  // left by a killed save
  container.LoadAll();
  EXPECT_EQ(money->Money(), 42);
  EXPECT_FALSE(folder.Exists(".MoneyProgressData.sav.Ab12Cd"));
}

}  // namespace
