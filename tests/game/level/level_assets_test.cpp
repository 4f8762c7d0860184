/*
 * Checks how level configurations and containers are read from JSON, partly from fixture files and
 * partly from text written in the tests. Containers find their configurations by name through
 * engine::Resources, which hands out shared objects. Faulty input must raise a ContentError that
 * points to the file and line to mend, so most failure tests catch it and inspect its text or
 * position.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/json_document.h"
#include "game/level/level_assets.h"

namespace {

using engine::content::ContentError;
using game::level::DriveData;
using game::level::LoadLevelContainer;
using game::level::ParseLevelConfig;

const std::filesystem::path kFixtures = std::filesystem::path(NF_TEST_DIR) / "fixtures";

TEST(LevelAssets, ContainerLoadsItsConfigurationsByNameAsSharedAssets) {
  engine::Resources resources(kFixtures);
  const auto container = LoadLevelContainer(resources, "LevelContainer");
  ASSERT_EQ(container->TotalUniqueLevels(), 3);
  EXPECT_EQ(container->Levels()[0]->levelId, "day-a");
  EXPECT_EQ(container->Levels()[1]->levelId, "day-b");
  EXPECT_EQ(container->Levels()[2]->levelId, "day-c");
  ASSERT_EQ(container->Levels()[0]->OrdersAmount(), 2);
  EXPECT_EQ(container->Levels()[0]->DriveDay()[1], (DriveData{{7, 3}, {7, 9}, 35}));
  EXPECT_FALSE(container->LoadDebug());
  EXPECT_EQ(container->DebugLevel()->levelId, "debug");
  EXPECT_TRUE(container->ExcludeLevels().empty());

  // A second container naming DayA gets the same object, so exclusion compares assets.
  const auto excluding = LoadLevelContainer(resources, "ExcludingContainer");
  ASSERT_EQ(excluding->ExcludeLevels().size(), 1u);
  // These are pointers, so the check is for the same object; an equal configuration loaded a
  // second time would fail it.
  EXPECT_EQ(excluding->ExcludeLevels()[0], container->Levels()[0]);
  EXPECT_EQ(LoadLevelContainer(resources, "LevelContainer"), container);
}

TEST(LevelAssets, ContainerNamingAMissingConfigurationNamesTheContainerLine) {
  engine::Resources resources(kFixtures);
  try {
    LoadLevelContainer(resources, "MissingLevelContainer");
    FAIL() << "loaded a container with a missing level";
  } catch (const ContentError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("MissingLevelContainer.json:4:"), std::string::npos) << text;
    EXPECT_NE(text.find("NoSuchDay.json"), std::string::npos) << text;
  }
  EXPECT_THROW(LoadLevelContainer(resources, "NoSuchContainer"), ContentError);
}

TEST(LevelAssets, FaultsOfAConfigurationNameTheFileAndLine) {
  struct Case {
    const char* text;
    int line;
    const char* fragment;
  };
  const Case cases[] = {
      {"{\n  \"levelId\": \"d\",\n  \"driveDay\": [\n}", 4, "syntax error"},
      {"{\n  \"driveDay\": []\n}", 1, "missing member \"levelId\""},
      {"{\n  \"levelId\": \"\",\n  \"driveDay\": []\n}", 2, "must not be empty"},
      {"{\n  \"levelId\": \"d\",\n  \"driveDay\": [\n    {\"from\": [1, 2], \"to\": [3, 4],\n"
       "     \"price\": \"ten\"}\n  ]\n}",
       5, "\"price\" must be a 32-bit integer"},
      {"{\n  \"levelId\": \"d\",\n  \"driveDay\": [\n    {\"from\": [1, 2], \"to\": [3, 4], "
       "\"price\": -5}\n  ]\n}",
       4, "must not be negative"},
      {"{\n  \"levelId\": \"d\",\n  \"driveDay\": [\n    {\"from\": [1, 2, 3], \"to\": [3, 4], "
       "\"price\": 5}\n  ]\n}",
       4, "\"from\" must be a tile"},
      {"{\n  \"levelId\": \"d\",\n  \"driveDay\": [\n    {\"from\": [1, 2], \"to\": [3, 4],\n"
       "     \"prise\": 5}\n  ]\n}",
       5, "unknown member \"prise\""},
      {"", 1, "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseLevelConfig(c.text, "Day.json");
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), "Day.json");
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(LevelAssets, DebugModeWithoutADebugLevelIsRejected) {
  engine::Resources resources(kFixtures);
  try {
    game::level::ParseLevelContainer("{\n  \"loadDebugLevel\": true,\n  \"levels\": []\n}",
                                     "C.json", resources);
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.Line(), 2) << e.what();
  }
}

}  // namespace
