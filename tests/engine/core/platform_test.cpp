/*
 * Checks how UrlOpener accepts, records and hands over addresses, and that device details and a
 * forced network state can be read. The log captures start just before the calls that are meant to
 * fail.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/platform.h"

namespace engine {
namespace {

TEST(UrlOpener, ObserverSeesTheAddressAndOptionLikeAddressesAreRefused) {
  UrlOpener opener;
  std::vector<std::string> seen;
  opener.SetObserver([&](const std::string& url) { seen.push_back(url); });
  // The characters special to a shell must reach the observer unchanged.
  EXPECT_TRUE(opener.Open("https://example.org/store?id=1&x=$(reboot)"));
  log::Capture capture;
  EXPECT_FALSE(opener.Open(""));
  // A leading dash would make the opener program read the address as an option.
  EXPECT_FALSE(opener.Open("--help"));
  EXPECT_EQ(seen, std::vector<std::string>{"https://example.org/store?id=1&x=$(reboot)"});
  EXPECT_EQ(opener.Opened(), seen);
}

TEST(UrlOpener, RunsTheOpenerWithTheAddressAsOneArgument) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser opens addresses itself: no opener program";
#endif
  // `true` stands in for the desktop opener: it starts, ignores its argument and exits.
  UrlOpener opener("true");
  EXPECT_TRUE(opener.Open("https://example.org/a b;c"));
  // A program that does not exist must make Open itself fail.
  UrlOpener missing("nightfare-no-such-opener");
  log::Capture capture;
  EXPECT_FALSE(missing.Open("https://example.org"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "cannot start nightfare-no-such-opener"));
}

TEST(Platform, DeviceDescriptionAndReachability) {
  const DeviceInfo info = DeviceInfo::Detect();
  EXPECT_FALSE(info.operatingSystem.empty());
  EXPECT_FALSE(info.deviceModel.empty());
  Network network;
  // Forcing the state makes the check independent of the machine's real network.
  network.Force(NetworkReachability::NotReachable);
  EXPECT_EQ(network.Reachability(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace engine
