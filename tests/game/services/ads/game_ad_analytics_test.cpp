/*
 * Follows ad outcomes all the way to an analytics network and checks the names, parameters and
 * their order as received there. The fixture wires the whole chain: AdsService runs ads on the
 * simulated network and reports to GameAdAnalytics, which goes through GameAnalytics and
 * AnalyticsService to RecordingNetwork. Members are built in dependency order, and the constructor
 * then initializes the service and runs the engine until ads are loaded. The test plays shows that
 * succeed and shows that fail, then compares the recorded list with the expected one.
 */
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/core/event.h"
#include "engine/scene/engine.h"
#include "game/persistence/save/data_container.h"
#include "game/services/ads/ad_analytics.h"
#include "game/services/ads/ads_service.h"
#include "game/services/ads/mediation_ads_adapter.h"
#include "game/services/ads/simulated_mediation_network.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/game_analytics.h"
#include "game/services/analytics/networks.h"

namespace {

namespace fs = std::filesystem;
using namespace game;
using Entries = std::vector<std::pair<std::string, std::string>>;

// What an analytics network receives: each event's name and its parameters as text.
class RecordingNetwork final : public analytics::IAnalyticsNetwork {
 public:
  void Init() override {}
  void Track(const std::string& eventName, analytics::ParametersPtr parameters) override {
    Entries entries;
    for (const auto& [key, value] : parameters->Entries()) {
      // A value that is not a string becomes a marker text, so it fails the comparison visibly
      // instead of being converted or skipped.
      const auto* text = std::get_if<std::string>(&value);
      entries.emplace_back(key, text != nullptr ? *text : "<not text>");
    }
    events.emplace_back(eventName, std::move(entries));
  }
  std::vector<std::pair<std::string, Entries>> events;
};

// The ad service over the simulated network, reporting through the game's analytics to a
// recording network; the common parameters add a fixed timestamp.
class GameAdAnalyticsTest : public ::testing::Test {
 protected:
  GameAdAnalyticsTest() {
    engine::async::Scheduler::Attach(engine_);
    engine_.GetNetwork().Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    config_.interEnabled = config_.rewardedEnabled = true;
    config_.interTimeoutAfterInter = config_.interTimeoutAfterReward = 0;
    // With all time-outs at 0, the test can show an interstitial right after a rewarded ad; a
    // time-out after the reward would refuse it.
    config_.interTimeoutAfterOpenApp = 0;
    config_.InterPlacements = remote_config::AdPlacements{{"level_end"}};
    config_.RewardedPlacements = remote_config::AdPlacements{{"restart_screen"}};
    // Called in the body, when all members exist, since initializing starts work that reaches
    // through the adapter to the network.
    ads_.Initialize();
    engine_.RunFor(0.6f);  // both kinds loaded
  }
  ~GameAdAnalyticsTest() override {
    engine_.Shutdown();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // end the test run from within a destructor.
    fs::remove_all(folder_, ec);
  }
  static ads::SimulatedNetworkSettings Settings() {
    ads::SimulatedNetworkSettings s;
    s.loadDelaySeconds = 0.5f;
    s.adSeconds = 5.0f;
    return s;
  }
  // The parameters besides the common ones, in their order.
  Entries Own(const Entries& entries) const {
    const analytics::ParameterMap common = provider_.GetCommonParameters("");
    Entries own;
    for (const auto& entry : entries)
      if (!common.Contains(entry.first)) own.push_back(entry);
    return own;
  }

  // The order of declaration matters: each member takes references or pointers to earlier ones,
  // and destruction runs in reverse, so the ad service goes first and the engine last.
  engine::Engine engine_;
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path folder_ = fs::temp_directory_path() / ("nf-ad-analytics-" + std::to_string(getpid()));
  persistence::DataContainer data_{folder_};
  RecordingNetwork recording_;
  analytics::CommonParametersProvider provider_{[] { return std::int64_t{1234}; }};
  analytics::AnalyticsService service_{{&recording_}, provider_};
  analytics::AppsFlyerAnalyticsNetwork attribution_{engine_.Settings(), {}};
  analytics::GameAnalytics gameAnalytics_{service_, data_, attribution_};
  ads::GameAdAnalytics outlet_{gameAnalytics_};
  remote_config::GameRemoteConfig config_;
  ads::SimulatedMediationNetwork network_{engine_, Settings(), nullptr, true};
  engine::Event<bool> pause_;
  ads::MediationAdsAdapter adapter_{network_, "", "", pause_};
  ads::AdsService ads_{adapter_, config_, outlet_, engine_.GetNetwork(), engine_.GetClock()};
};

TEST_F(GameAdAnalyticsTest, EachOutcomeIsItsEventWithThePlacementFirstThenTheFailReason) {
  auto rewarded = ads_.ShowRewardedAwaitable("restart_screen");
  // 5 s of ad and 1 s of grace make 6 s; the interstitial below has no grace and needs only 5.1 s.
  engine_.RunFor(6.2f);  // the ad's end, its close and the grace after it
  ASSERT_TRUE(rewarded.IsCompleted());
  EXPECT_TRUE(rewarded.Result());
  auto shown = ads_.ShowInterstitialAwaitable("level_end");
  engine_.RunFor(5.1f);
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());

  network_.MutableSettings().showFailure = "Ad is not ready";
  // Lets the ads that follow the two shown ones load (0.5 s), so the rewarded show has one
  // available and reports its start before it fails.
  engine_.RunFor(1.0f);
  auto failedRewarded = ads_.ShowRewardedAwaitable("restart_screen");
  // Lets the rewarded failure arrive before the interstitial is asked for, which fixes the order
  // of the last events in the list.
  engine_.RunFor(0.1f);
  auto failedInterstitial = ads_.ShowInterstitialAwaitable("level_end");
  engine_.RunFor(0.1f);
  ASSERT_TRUE(failedRewarded.IsCompleted());
  ASSERT_TRUE(failedInterstitial.IsCompleted());
  EXPECT_FALSE(failedRewarded.Result());
  EXPECT_FALSE(failedInterstitial.Result());

  const Entries rewardedAt{{"placement", "restart_screen"}};
  const Entries interAt{{"placement", "level_end"}};
  // Seven events for four shows: two for each success, a start and a fail for the failed rewarded
  // ad, and a fail alone for the interstitial.
  const std::vector<std::pair<std::string, Entries>> expected = {
      {"ad-rewarded_start", rewardedAt},
      {"ad-rewarded_show", rewardedAt},
      {"ad-interstitial_start", interAt},
      {"ad-interstitial_show", interAt},
      {"ad-rewarded_start", rewardedAt},
      {"ad-rewarded_fail",
       {{"placement", "restart_screen"}, {"fail_reason", "509 : Ad is not ready"}}},
      // The interstitial's reason is the description alone, the rewarded one has the code.
      {"ad-interstitial_fail", {{"placement", "level_end"}, {"fail_reason", "Ad is not ready"}}},
  };
  // An assertion rather than an expectation: the loop indexes both lists, so it must not run when
  // their lengths differ.
  ASSERT_EQ(recording_.events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(recording_.events[i].first, expected[i].first);
    EXPECT_EQ(Own(recording_.events[i].second), expected[i].second);
    // The game's own parameters come before the common ones.
    const Entries& all = recording_.events[i].second;
    // Guards the iterator arithmetic below. With two expected parameters, for example, the first
    // two received ones are compared, which the filtered list alone cannot prove because it hides
    // where the common ones stood.
    ASSERT_GE(all.size(), expected[i].second.size());
    EXPECT_EQ(
        Entries(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(expected[i].second.size())),
        expected[i].second);
  }
}

}  // namespace
