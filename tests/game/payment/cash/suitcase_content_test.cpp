/*
 * Checks the suitcase's two content files, the layout of note stacks and the configuration, as
 * shipped and in broken forms. The shipped layout is run through CanPayExactly for the whole range
 * of changes, because a change its notes cannot make would leave a game that cannot be finished.
 * The solver is also tried on a small layout with known answers, and the parsers on short texts
 * whose errors must point at the right line.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/content/json_document.h"
#include "game/payment/cash/cash_counter.h"
#include "game/payment/cash/suitcase_config.h"
#include "game/scenes/suitcase/suitcase_layout.h"

namespace game::scenes {
namespace {

SuitcaseLayout Shipped() {
  return LoadSuitcaseLayout(std::filesystem::path(NF_CONTENT_DIR) / SuitcaseLayout::FILE_NAME);
}

TEST(SuitcaseContentTest, EveryChangeTheGameCanAskForIsPayableFromTheShippedStacks) {
  const SuitcaseLayout layout = Shipped();
  for (int change = payment::cash::CashCounterController::kMinChange;
       change < payment::cash::CashCounterController::kMaxChangeExclusive; ++change)
    EXPECT_TRUE(CanPayExactly(layout, change)) << "change " << change;
}

TEST(SuitcaseContentTest, TheSolverFindsWhatFewNotesCannotPay) {
  SuitcaseLayout layout;
  // Two 5s and one 2. 12 takes all three notes; 11 is below that total but no selection makes it,
  // 4 would need a second 2, and 13 exceeds everything. Zero is payable with no notes at all.
  layout.stacks = {{5, 2, {}}, {2, 1, {}}};
  struct Case {
    int amount;
    bool payable;
  };
  for (const Case c :
       {Case{0, true}, Case{2, true}, Case{5, true}, Case{7, true}, Case{12, true}, Case{1, false},
        Case{3, false}, Case{4, false}, Case{11, false}, Case{13, false}, Case{-1, false}}) {
    EXPECT_EQ(CanPayExactly(layout, c.amount), c.payable) << c.amount;
  }
}

TEST(SuitcaseContentTest, ABadFileIsNamedWithItsLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  // Payability is checked after the single fields: one 5 cannot pay 13 either, yet the text with a
  // bad fromStack expects the complaint about that index. With one stack the only valid index is
  // 0, so 1 is refused.
  const Case layouts[] = {
      {"{\n \"stacks\": [\n  {\"rating\": 0, \"count\": 1, \"color\": \"#ffffff\"}\n ],\n"
       " \"hand\": {\"duration\": 1, \"interval\": 1, \"fromStack\": 0}\n}",
       3, "\"rating\" must be 1 or more"},
      {"{\n \"stacks\": [\n  {\"rating\": 5, \"count\": 9, \"color\": \"#ffffff\"}\n ],\n"
       " \"hand\": {\"duration\": 1, \"interval\": 1, \"fromStack\": 0}\n}",
       3, "\"count\" must be 1 to 8"},
      {"{\n \"stacks\": [\n  {\"rating\": 5, \"count\": 1, \"color\": \"red\"}\n ],\n"
       " \"hand\": {\"duration\": 1, \"interval\": 1, \"fromStack\": 0}\n}",
       3, "colour"},
      {"{\n \"stacks\": [],\n \"hand\": {\"duration\": 1, \"interval\": 1, \"fromStack\": 0}\n}", 2,
       "1 to 6 stacks"},
      {"{\n \"stacks\": [\n  {\"rating\": 5, \"count\": 1, \"color\": \"#ffffff\"}\n ],\n"
       " \"hand\": {\"duration\": 1, \"interval\": 1,\n  \"fromStack\": 1}\n}",
       6, "index of a stack"},
      {"{\n \"stacks\": [\n  {\"rating\": 5, \"count\": 1, \"colour\": \"#ffffff\"}\n ]\n}", 3,
       "colour"},
      // Four 1s and four 2s pay up to 12; 13 cannot be made.
      {"{\n \"stacks\": [\n  {\"rating\": 1, \"count\": 4, \"color\": \"#ffffff\"},\n"
       "  {\"rating\": 2, \"count\": 4, \"color\": \"#ffffff\"}\n ],\n"
       " \"hand\": {\"duration\": 1, \"interval\": 1, \"fromStack\": 0}\n}",
       2, "cannot pay a change of 13"},
  };
  for (const Case& c : layouts) {
    try {
      ParseSuitcaseLayout(c.text, "suitcase.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::content::ContentError& e) {
      EXPECT_EQ(e.File(), "suitcase.json");
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  const Case configs[] = {
      {"{\"currentConfig\": {\n\"rotationAngle\": 12, \"fallDuration\": -1,\n"
       "\"suitCaseCapOpeningDuration\": 1, \"openCap\": [1,0,0], \"closedCap\": [0,0,0]}}",
       2, "must not be negative"},
      {"{\"currentConfig\": {\"rotationAngle\": 12, \"fallDuration\": 1,\n"
       "\"suitCaseCapOpeningDuration\": 1,\n \"openCap\": [1,0], \"closedCap\": [0,0,0]}}",
       3, "[x, y, z]"},
      {"{\"currentConfig\": {\"rotationAngle\": 12, \"fallDuration\": 1,\n"
       "\"suitCaseCapOpeningDuration\": 1, \"openCap\": [1,0,0]}\n}",
       1, "closedCap"},
  };
  for (const Case& c : configs) {
    try {
      payment::cash::ParseSuitcaseConfig(c.text, "SuitcaseConfig.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::content::ContentError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(SuitcaseContentTest, TheShippedConfigurationLoadsThroughTheResources) {
  engine::Resources resources(NF_CONTENT_DIR);
  const auto config = payment::cash::LoadSuitcaseConfig(resources);
  EXPECT_EQ(config, payment::cash::LoadSuitcaseConfig(resources));  // read once, shared
  EXPECT_GT(config->GetCurrentConfig().suitCaseCapOpeningDuration, 0.0f);
  EXPECT_GT(config->GetCurrentConfig().fallDuration, 0.0f);
  // A name with a relative path and an unknown name both have to end in a ContentError, not in a
  // null configuration.
  EXPECT_THROW(payment::cash::LoadSuitcaseConfig(resources, "../levels/Day01"),
               engine::content::ContentError);
  EXPECT_THROW(payment::cash::LoadSuitcaseConfig(resources, "Missing"),
               engine::content::ContentError);
}

}  // namespace
}  // namespace game::scenes
