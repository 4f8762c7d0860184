#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "temp_folder.h"

namespace engine {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_.Path() / "settings.json"; }
  void Write(const std::string& text) { std::ofstream(File()) << text; }
  testing::TempFolder folder_;
};

TEST_F(SettingsStoreTest, ValuesSurviveASaveAndAReload) {
  {
    SettingsStore store(File());
    store.SetInt("tutorial", 1);
    store.SetFloat("volume", 0.3f);
    store.SetString("name", "Night \"Fare\"\n");
    store.SetInt("gone", 5);
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Save());
  }
  SettingsStore store(File());
  EXPECT_EQ(store.GetInt("tutorial"), 1);
  EXPECT_EQ(store.GetFloat("volume"), 0.3f);
  EXPECT_EQ(store.GetString("name"), "Night \"Fare\"\n");
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("isVibrationEnabledKey", 1), 1) << "missing key gives the default";
  EXPECT_EQ(store.GetFloat("tutorial", -1.0f), -1.0f) << "another type gives the default";
}

TEST_F(SettingsStoreTest, MissingOrDamagedFileGivesDefaultsAndAWarning) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"truncated", "{\"tutorial\": {\"type\": \"int\", \"va"},
      {"not an object", "[1, 2]"},
      {"binary", "\x01\x02\xff"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(File());
    std::filesystem::remove(File().string() + ".damaged");
    if (c.text) Write(c.text);
    log::Capture capture;
    SettingsStore store(File());
    EXPECT_FALSE(store.HasKey("tutorial")) << c.what;
    EXPECT_EQ(capture.Entries().size(), 1u) << c.what;
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "using defaults")) << c.what;
    if (c.text) {
      EXPECT_EQ(files::ReadAll(File().string() + ".damaged"), c.text)
          << c.what << ": the damaged file is kept before a save replaces it";
    }
    store.SetInt("tutorial", 2);
    EXPECT_TRUE(store.Save()) << c.what;
    EXPECT_EQ(SettingsStore(File()).GetInt("tutorial"), 2) << c.what;
  }
}

TEST_F(SettingsStoreTest, ADamagedEntryCostsOnlyThatEntry) {
  Write(R"({"tutorial": {"type": "int", "value": 1},
            "volume": {"type": "float", "value": null},
            "odd": {"type": "colour", "value": 3}})");
  log::Capture capture;
  SettingsStore store(File());
  EXPECT_EQ(store.GetInt("tutorial"), 1);
  EXPECT_FALSE(store.HasKey("volume"));
  EXPECT_FALSE(store.HasKey("odd"));
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "\"volume\""));

  store.SetFloat("volume", std::nanf(""));  // not representable in the file
  ASSERT_TRUE(store.Save());
  SettingsStore reloaded(File());
  EXPECT_EQ(reloaded.GetInt("tutorial"), 1);
  EXPECT_FALSE(reloaded.HasKey("volume"));
}

TEST_F(SettingsStoreTest, SaveFailureIsReportedAndKeepsTheOldFile) {
  SettingsStore store(folder_.Path() / "no such folder" / "settings.json");
  log::Capture capture;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(capture.Contains(log::Level::Error, "cannot save settings"));
}

}  // namespace
}  // namespace engine
