/*
 * Checks ParseOptions from both sides: one command line that uses the accepted options together,
 * and a table of bad ones with the exact error text for each. The parser takes the arguments
 * without the program name and gives back a result that tests false on a bad line, with the reason
 * in the string passed in.
 */
#include <gtest/gtest.h>

#include "apps/nightfare/options.h"

namespace nightfare {
namespace {

TEST(Options, ParsesEveryOptionInBothForms) {
  std::string error;
  // Values come in two forms, as the next argument (--frames 300) or after an equals sign
  // (--seed=42); the list mixes them.
  const auto o =
      ParseOptions({"--headless", "--frames", "300", "--seed=42", "--data-dir", "/tmp/x",
                    "--log-level=info", "--size", "640x360", "--autoplay", "--days=3", "--record",
                    "/tmp/r", "--report", "/tmp/d", "--shots", "/tmp/s", "--debug-lines"},
                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 300);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->dataDir, std::filesystem::path("/tmp/x"));
  EXPECT_EQ(o->logLevel, "info");
  EXPECT_EQ(o->width, 640);
  EXPECT_EQ(o->height, 360);
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->days, 3);
  EXPECT_EQ(o->record, std::filesystem::path("/tmp/r"));
  EXPECT_EQ(o->report, std::filesystem::path("/tmp/d"));
  EXPECT_EQ(o->shots, std::filesystem::path("/tmp/s"));
  EXPECT_TRUE(o->debugLines);

  const auto defaults = ParseOptions({}, error);
  ASSERT_TRUE(defaults);
  // -1 stands for no --frames given. It cannot be typed, since the table below has "--frames -1"
  // refused.
  EXPECT_EQ(defaults->frames, -1);
  EXPECT_FALSE(defaults->help);
  EXPECT_FALSE(defaults->debugLines) << "a player's city has no debug lines";
}

TEST(Options, BadCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // Numbers must fit as a whole, so 12x is refused rather than read as 12. "--report=" has a
  // value, but an empty one, and so gets another message than a missing value.
  const Case cases[] = {
      {{"--fly"}, "unknown option: --fly"},
      {{"play"}, "unknown option: play"},
      {{"--frames"}, "missing value for --frames"},
      {{"--frames", "-1"}, "bad frame count: -1"},
      {{"--frames", "12x"}, "bad frame count: 12x"},
      {{"--seed", "-3"}, "bad seed: -3"},
      {{"--log-level", "loud"}, "bad log level: loud"},
      {{"--size", "640"}, "bad size: 640"},
      {{"--headless=yes"}, "option takes no value: --headless=yes"},
      {{"--days", "0"}, "bad day count: 0"},
      {{"--report="}, "bad path for --report: the path is empty"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay do not go together"},
      {{"--replay", "a", "--autoplay"}, "--replay plays the recorded input; leave out --autoplay"},
  };
  for (const Case& c : cases) {
    // A fresh string per case, so a reason left by the case before cannot match.
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, error)) << c.reason;
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
}  // namespace nightfare
