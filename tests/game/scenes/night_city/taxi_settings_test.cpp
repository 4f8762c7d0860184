/*
 * Checks the taxi settings reader on the shipped file, on a text that sets a single member, and on
 * a table of faulty texts that must each throw an error.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/content/json_document.h"
#include "game/scenes/night_city/taxi_settings.h"

namespace {

using game::scenes::ParseTaxiSettings;

TEST(TaxiSettings, TheShippedFileReadsAndMissingMembersKeepTheirDefaults) {
  const auto shipped = game::scenes::LoadTaxiSettings(NF_CONTENT_DIR);
  EXPECT_GT(shipped.topSpeed, 0.0f);
  EXPECT_FLOAT_EQ(shipped.terminalChance, 0.5f);
  // Only prepareDelay is given, so the other two values checked are defaults.
  const auto defaults = ParseTaxiSettings(R"({ "orders": { "prepareDelay": 2 } })", "t.json");
  EXPECT_FLOAT_EQ(defaults.prepareDelay, 2.0f);
  EXPECT_FLOAT_EQ(defaults.displaceSmooth, 0.5f);
  EXPECT_FLOAT_EQ(defaults.hitPrice, 6.0f);
}

TEST(TaxiSettings, AFaultNamesTheFileTheLineAndTheMember) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case c : {
           Case{"{\n \"orders\": {\n  \"terminalChance\": 1.5 } }",
                "t.json:3: \"terminalChance\" must lie between 0 and 1"},
           Case{"{\n \"player\": { \"topSpeed\": 0 } }",
                "t.json:2: \"topSpeed\" must be greater than 0"},
           Case{"{\n \"player\": { \"topspeed\": 12 } }", "t.json:2:"},
           Case{"{\n \"terminal\": { \"camera\": [0, 1, 0],\n \"lookAt\": [0, 1, 0] } }",
                "t.json:2: \"terminal\": \"camera\" and \"lookAt\" must differ"},
           Case{"{\n \"suitcase\": { \"position\": [1, 2] } }",
                "t.json:2: \"position\" must be [x, y, z]"},
           Case{"{\n \"orders\": 3 }", "t.json:2: \"orders\" must be an object"},
       }) {
    SCOPED_TRACE(c.text);
    try {
      ParseTaxiSettings(c.text, "t.json");
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const engine::content::ContentError& e) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

}  // namespace
