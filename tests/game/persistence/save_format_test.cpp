/*
 * Pins the exact text of the save format, both for whole files written through a DataContainer and
 * for single values passed through WriteSaveJson. The file tests compare complete contents, so a
 * change of key order, indentation, type tag or number form fails them. The value tests for
 * numbers and texts also parse the output back, which holds writer and reader to the same format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/persistence/profile/user_data.h"
#include "game/persistence/profile/user_inventory.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/money_progress_data.h"
#include "game/persistence/save/data_container.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace game::persistence;

TEST(SaveFormat, FirstRunWritesTheProgressFilesByteForByte) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  // Save is not called in this test: registration alone has to put both files on disk with their
  // default values.
  container.RegisterSaveable(std::make_shared<LevelProgressData>())
      .RegisterSaveable(std::make_shared<MoneyProgressData>());
  EXPECT_EQ(folder.Read("LevelProgressData.sav"),
            "{\n"
            "  \"$type\": \"Game.SaveSystem.LevelProgress.LevelProgressData, GameModule\",\n"
            "  \"current_level\": 0,\n"
            "  \"current_level_id\": \"\",\n"
            "  \"current_level_attempts\": 0,\n"
            "  \"load_last_level\": false\n"
            "}");
  EXPECT_EQ(folder.Read("MoneyProgressData.sav"),
            "{\n"
            "  \"$type\": \"Game.SaveSystem.MoneyProgress.MoneyProgressData, GameModule\",\n"
            "  \"money\": 0\n"
            "}");
}

TEST(SaveFormat, ProfileMapsAreObjectsOfTheirEntriesInInsertionOrder) {
  nf_test::SaveFolder folder;
  DataContainer container(folder.Root());
  auto inventory = std::make_shared<UserInventory>();
  auto user = std::make_shared<UserData>();
  container.RegisterSaveable(inventory).RegisterSaveable(user);
  // A map without entries is still written as an object holding its $type, and this file too has
  // to exist before the first Save.
  EXPECT_EQ(folder.Read("UserData.sav"),
            "{\n"
            "  \"$type\": \"VastrelCommon.UserProfile.UserData, VastrelCommon\",\n"
            "  \"Name\": \"Player\",\n"
            "  \"EquippedItemIds\": {\n"
            "    \"$type\": \"VastrelCommon.Collections.SerializableDictionary`2[[System.String, "
            "System],[System.String, System]], VastrelCommon\"\n"
            "  },\n"
            "  \"Level\": 0\n"
            "}");

  // The test keeps a shared pointer to the registered inventory, so items added after registration
  // reach the file at Save. The hat goes in last on purpose: a map sorted by key would write it
  // between coins and keys and fail the comparison.
  inventory->AddItem("coins", 10);
  inventory->AddItem("keys", 2);
  inventory->AddItem("hat", 0.5);
  container.Save();
  EXPECT_EQ(folder.Read("UserInventory.sav"),
            "{\n"
            "  \"$type\": \"VastrelCommon.UserProfile.UserInventory, VastrelCommon\",\n"
            "  \"_inventoryItems\": {\n"
            "    \"$type\": \"VastrelCommon.Collections.SerializableDictionary`2[[System.String, "
            "System],[System.Double, System]], VastrelCommon\",\n"
            "    \"coins\": 10.0,\n"
            "    \"keys\": 2.0,\n"
            "    \"hat\": 0.5\n"
            "  }\n"
            "}");
}

TEST(SaveFormat, NumbersAreWrittenInShortestRoundTripFormWithADecimalPoint) {
  // The pairs sit on both sides of the switch to exponent form: 123456789012345.0 stays plain
  // while 1e15 becomes 1E+15, and 0.0001 stays plain while 0.00001 becomes 1E-05 with a two-digit
  // exponent. NaN and infinity are quoted because JSON has no number literal for them.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {10.0, "10.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1E+15"},
      {1.5e300, "1.5E+300"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-0.0, "-0.0"},
      {5e-324, "5E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
      {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteSaveJson(Json(c.value)), c.text);
    const double back = ReadDouble(ParseSaveJson(c.text), "value");
    // NaN compares unequal to itself, so it needs its own check. For -0.0 the sign is held by the
    // text comparison above, since -0.0 == 0.0 is true.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(back));
    } else {
      EXPECT_EQ(back, c.value) << c.text;
    }
  }
}

TEST(SaveFormat, TextsSurviveARoundTripAndAreEscapedAsTheFormatSays) {
  // Quote, backslash, tab, newline, the control byte 0x01 and U+2028 come out escaped, while the
  // slash, the two-byte letter and the four-byte emoji pass through unchanged.
  const std::string name = "Q\"\\/\t\n\x01\xC3\xA9\xE2\x80\xA8\xF0\x9F\x9A\x95";
  EXPECT_EQ(WriteSaveJson(Json(name)),
            "\"Q\\\"\\\\/\\t\\n\\u0001\xC3\xA9\\u2028\xF0\x9F\x9A\x95\"");
  EXPECT_EQ(ReadString(ParseSaveJson(WriteSaveJson(Json(name))), "Name"), name);
  // Bytes that are not UTF-8 become U+FFFD rather than making the file unreadable.
  EXPECT_EQ(WriteSaveJson(Json(std::string("a\xFF"
                                           "b"))),
            "\"a\xEF\xBF\xBD"
            "b\"");
  // Empty containers stay on one line.
  EXPECT_EQ(WriteSaveJson(Json::parse(R"({"a":[],"b":{},"c":[1,2]})")),
            "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    1,\n    2\n  ]\n}");
}

}  // namespace
