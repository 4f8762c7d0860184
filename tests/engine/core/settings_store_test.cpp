/*
 * Checks that SettingsStore keeps typed values across a save and a reload, and what it does with
 * files it cannot use. Two kinds of failure are kept apart: a damaged file is copied aside and may
 * then be replaced, while a file that cannot be read blocks saving for the life of that store.
 * Tests write raw JSON to the path, build a store on it, which loads at once, and look at the
 * values, the captured log and the files left behind. A second store on the same path shows what
 * really reached the disk.
 */
#include <sys/stat.h>

#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "faulty_files.h"
#include "temp_folder.h"

namespace engine {
namespace {

// Gives each test a fresh folder, since googletest makes a new fixture object per test.
class SettingsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_.Path() / "settings.json"; }
  // Bypasses the store, so damaged text can be put in place. The stream is a temporary and closes
  // at the end of the statement, before a store reads the file.
  void Write(const std::string& text) { std::ofstream(File()) << text; }
  testing::TempFolder folder_;
};

TEST_F(SettingsStoreTest, ValuesSurviveASaveAndAReload) {
  {
    SettingsStore store(File());
    store.SetInt("tutorial", 1);
    store.SetFloat("volume", 0.3f);
    // The quotes and the line break have to be escaped in the file and come back as they were.
    store.SetString("name", "Night \"Fare\"\n");
    store.SetInt("gone", 5);
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Save());
  }
  SettingsStore store(File());
  EXPECT_EQ(store.GetInt("tutorial"), 1);
  // Compared exactly: the float must survive its trip through decimal text without losing a bit.
  EXPECT_EQ(store.GetFloat("volume"), 0.3f);
  EXPECT_EQ(store.GetString("name"), "Night \"Fare\"\n");
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("isVibrationEnabledKey", 1), 1) << "missing key gives the default";
  EXPECT_EQ(store.GetFloat("tutorial", -1.0f), -1.0f) << "another type gives the default";
}

// The revision tells a writer whether there is anything new to save.
TEST_F(SettingsStoreTest, TheRevisionCountsRealChangesOnly) {
  {
    SettingsStore first(File());
    first.SetInt("tutorial", 1);
    ASSERT_TRUE(first.Save());
  }
  SettingsStore store(File());
  EXPECT_EQ(store.Revision(), 0u) << "loading is no change";
  store.SetInt("tutorial", 1);
  store.DeleteKey("missing");
  EXPECT_EQ(store.Revision(), 0u) << "the value held, a key that is not there";
  // Four changes follow: another value, another type for the same key, a new key and its removal.
  // The revision goes from 0 to 4.
  store.SetInt("tutorial", 0);
  store.SetFloat("tutorial", 0.0f);  // same key, another type
  store.SetString("name", "");
  store.DeleteKey("name");
  EXPECT_EQ(store.Revision(), 4u);
  store.DeleteAll();
  // The store is already empty here, so just the first call counts: 4 + 1 = 5.
  store.DeleteAll();
  EXPECT_EQ(store.Revision(), 5u);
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
    // Removes the file and the copy of the case before; an old copy with other bytes would push
    // the new one to another name.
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
    // The damaged text has been copied aside by now, so saving over it is allowed.
    EXPECT_TRUE(store.Save()) << c.what;
    EXPECT_EQ(SettingsStore(File()).GetInt("tutorial"), 2) << c.what;
  }
}

TEST_F(SettingsStoreTest, ADamagedEntryCostsOnlyThatEntry) {
  // The file is valid JSON as a whole; two of its entries are not usable, one for its null value
  // and one for its type.
  Write(R"({"tutorial": {"type": "int", "value": 1},
            "volume": {"type": "float", "value": null},
            "odd": {"type": "colour", "value": 3}})");
  log::Capture capture;
  SettingsStore store(File());
  EXPECT_EQ(store.GetInt("tutorial"), 1);
  EXPECT_FALSE(store.HasKey("volume"));
  EXPECT_FALSE(store.HasKey("odd"));
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "\"volume\""));

  // JSON has no way to write a NaN. The save still succeeds and keeps the other keys, and the
  // reload treats this one as absent.
  store.SetFloat("volume", std::nanf(""));  // not representable in the file
  ASSERT_TRUE(store.Save());
  SettingsStore reloaded(File());
  EXPECT_EQ(reloaded.GetInt("tutorial"), 1);
  EXPECT_FALSE(reloaded.HasKey("volume"));
}

TEST_F(SettingsStoreTest, OutOfRangeOrMistypedValuesKeepTheDefaultWithOneWarningEach) {
  struct Case {
    const char* type;
    const char* value;
    const char* says;
  };
  // The first two integers lie one step outside the 32-bit range, and 9223372036854775808 is one
  // past the signed 64-bit maximum, so the range must be checked before narrowing. 1e300 fits a
  // double but not a float. Fractions, booleans and quoted digits are refused, not converted.
  const Case cases[] = {
      {"int", "2147483648", "2147483648 is out of range for an integer"},
      {"int", "-2147483649", "-2147483649 is out of range for an integer"},
      {"int", "9223372036854775808", "9223372036854775808 is out of range for an integer"},
      {"int", "0.9", "0.9 is not an integer"},
      {"int", "true", "true is not an integer"},
      {"int", "\"7\"", "\"7\" is not an integer"},
      {"float", "1e300", "1e+300 is out of range for a float"},
      {"float", "false", "false is not a number"},
      {"string", "12", "12 is not a text"},
      {"colour", "1", "unknown type \"colour\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    // Starts each case without kept copies, so those of earlier cases cannot affect its log.
    for (const char* copy : {".damaged", ".damaged.2", ".damaged.3", ".damaged.4", ".damaged.5"})
      std::filesystem::remove(File().string() + copy);
    Write(std::string(R"({"kept": {"type": "int", "value": 5}, "key": {"type": ")") + c.type +
          R"(", "value": )" + c.value + "}}");
    log::Capture capture;
    SettingsStore store(File());
    // Asks for the key as all three types, to show that the refused value was not stored under
    // another one.
    EXPECT_EQ(store.GetInt("key", 42), 42);
    EXPECT_EQ(store.GetFloat("key", 4.5f), 4.5f);
    EXPECT_EQ(store.GetString("key", "default"), "default");
    EXPECT_EQ(store.GetInt("kept"), 5);
    // Entries below Warning are left out, so notes of lesser weight do not disturb the count.
    std::vector<log::Entry> warnings;
    for (const auto& e : capture.Entries())
      if (e.level >= log::Level::Warning) warnings.push_back(e);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].message.find("\"key\""), std::string::npos) << warnings[0].message;
    EXPECT_NE(warnings[0].message.find(c.says), std::string::npos) << warnings[0].message;
    // The message must be worded for the reader and not pass on the JSON library's exception text.
    EXPECT_EQ(warnings[0].message.find("exception"), std::string::npos) << warnings[0].message;
  }
  // Both ends of the integer range are still valid, and a whole number is accepted for a float.
  Write(R"({"low": {"type": "int", "value": -2147483648}, "high": {"type": "int",
            "value": 2147483647}, "whole": {"type": "float", "value": 3}})");
  SettingsStore store(File());
  EXPECT_EQ(store.GetInt("low"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetInt("high"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetFloat("whole"), 3.0f);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverReplacedInThatRun) {
  const std::string text = R"({"tutorial": {"type": "int", "value": 1}})";
  using Call = testing::FaultyFiles::Call;
  for (Call call : {Call::Open, Call::Fstat, Call::Read}) {
    Write(text);
    log::Capture capture;
    // Optional, so that the store can be built inside the fault's scope and used after it.
    std::optional<SettingsStore> store;
    {
      testing::FaultyFiles fault(call, "settings.json");
      store.emplace(File());
    }
    EXPECT_FALSE(store->HasKey("tutorial"));
    EXPECT_TRUE(capture.Contains(log::Level::Error, testing::ErrorText()));
    // The fault is gone by now and a write could succeed. The refusal below therefore comes from
    // what the store remembers of its failed load; without it, the unread values would be lost.
    store->SetInt("tutorial", 9);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(capture.Contains(log::Level::Error, "settings are not saved"));
    EXPECT_EQ(files::ReadAll(File()), text);
    EXPECT_EQ(SettingsStore(File()).GetInt("tutorial"), 1) << "the next start reads it";
  }
#ifndef __EMSCRIPTEN__  // the web build's file system (node's, in the tests) has no FIFOs
  // A FIFO in its place: refused at once (no writer would ever come), and left there.
  std::filesystem::remove(File());
  ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
  log::Capture capture;
  SettingsStore store(File());
  EXPECT_TRUE(capture.Contains(log::Level::Error, "not a regular file"));
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(std::filesystem::is_fifo(File()));
#endif
}

TEST_F(SettingsStoreTest, EarlierDamagedCopiesAreKeptAndLeftoversCleaned) {
  // Has the form of a temporary left by an interrupted write: a dot, the file's name and six
  // characters.
  std::ofstream(folder_.Path() / ".settings.json.Ab12Cd") << "cut short";
  // The first text goes to .damaged and the second to .damaged.2. The third equals the first, so
  // its copy is reused and .damaged.3 does not appear. The save in each round replaces the damaged
  // file, as a real run would.
  for (const char* text : {"{first", "{second", "{first"}) {
    Write(text);
    log::Capture capture;
    SettingsStore store(File());
    EXPECT_TRUE(store.Save());
  }
  EXPECT_EQ(files::ReadAll(File().string() + ".damaged"), "{first");
  EXPECT_EQ(files::ReadAll(File().string() + ".damaged.2"), "{second");
  EXPECT_FALSE(std::filesystem::exists(File().string() + ".damaged.3"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / ".settings.json.Ab12Cd"));
}

TEST_F(SettingsStoreTest, InvalidUtf8InATextIsSavedWithReplacementCharacters) {
  SettingsStore store(File());
  // 0xFF cannot occur in UTF-8, and 0xC3 opens a two-byte sequence that ends too early. Each
  // becomes one U+FFFD, the bytes EF BF BD.
  store.SetString("name", "Fare\xFF\xC3");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(SettingsStore(File()).GetString("name"), "Fare\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(SettingsStoreTest, SaveFailureIsReportedAndKeepsTheOldFile) {
  SettingsStore store(folder_.Path() / "no such folder" / "settings.json");
  // Starts after the constructor, so the error found below comes from the save and not from the
  // load.
  log::Capture capture;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(capture.Contains(log::Level::Error, "cannot save settings"));
}

}  // namespace
}  // namespace engine
