/*
 * Checks how version texts are parsed and ordered, and when a configured minimum asks for an
 * update. Parsing yields an optional, so a bad text has no value instead of some default version.
 * The comparer cases show the effect: an unreadable text on either side asks for nothing.
 */
#include <gtest/gtest.h>

#include "game/services/remote_config/app_version.h"
#include "game/services/remote_config/game_remote_config.h"

namespace {

using game::remote_config::AppVersion;
using game::remote_config::AppVersionComparerService;
using game::remote_config::GameRemoteConfig;

TEST(AppVersion, ComparesComponentByComponentWithMissingBelowZero) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // sign of a <=> b
  };
  for (const Case& c : {Case{"1.2", "1.2.0", -1}, Case{"1.10", "1.9", 1}, Case{"1.2.5", "1.2.5", 0},
                        Case{"1.3", "1.2.5", 1}, Case{"2.0.0.1", "2.0.0", 1},
                        Case{"0.9.9.9", "1.0", -1}, Case{"01.2", "1.2", 0}}) {
    const auto a = AppVersion::Parse(c.a);
    const auto b = AppVersion::Parse(c.b);
    // Both optionals are dereferenced below, so a case that does not parse has to leave the test
    // here.
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    const auto order = *a <=> *b;
    EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.order) << c.a << " vs " << c.b;
  }
}

TEST(AppVersion, RejectsTextsThatAreNotTwoToFourNumbers) {
  for (const char* text : {"", "1", "1.2.3.4.5", "1..2", ".1.2", "1.2.", "1.-2", "1.2a", " 1.2",
                           "1.2 ", "+1.2", "v1.2", "1.99999999999", "1.2147483648"}) {
    EXPECT_FALSE(AppVersion::Parse(text).has_value()) << '"' << text << '"';
  }
  // The largest signed 32-bit value is the last number accepted; the list above holds the one
  // after it.
  EXPECT_TRUE(AppVersion::Parse("1.2147483647").has_value());
}

TEST(AppVersionComparer, AsksForAnUpdateOnlyBelowTheMinimum) {
  GameRemoteConfig config;
  struct Case {
    const char* minimal;
    const char* running;
    bool update;
  };
  for (const Case& c :
       {Case{"1.3", "1.2.5", true}, Case{"1.2.5", "1.2.5", false}, Case{"1.2", "1.2.0", false},
        Case{"1.2.0", "1.2", true}, Case{"garbage", "1.2.5", false}, Case{"1.3", "dev", false}}) {
    // Set before the comparer is built, so the case holds whether the comparer reads the config at
    // once or later.
    config.minimalAppVersion = c.minimal;
    EXPECT_EQ(AppVersionComparerService(config, c.running).IsUpdateApp(), c.update)
        << c.minimal << " over " << c.running;
  }
}

TEST(AppVersionComparer, RunsAtTheProjectVersion) {
  EXPECT_EQ(game::remote_config::RunningAppVersion(), NF_APP_VERSION_FOR_TESTS);
}

}  // namespace
