/*
 * Checks when ads may be shown, how a show ends and what it reports, at two levels. AdsTest runs
 * AdsService over FakeAdapter, where a show moves on when the test raises a notice by hand.
 * NetworkTest puts the mediation adapter over a simulated network, so ads load, run and close as
 * engine_.RunFor moves time on. On both levels a show passes the configuration's rules, goes to
 * the adapter, and completes its awaitable from the notices that come back, with events landing in
 * analytics_. Config, engine and recorder are shared by the fixture, so tests clear the recorded
 * events before comparing the next show.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"
#include "game/services/ads/ads_service.h"
#include "game/services/ads/mediation_ads_adapter.h"
#include "game/services/ads/simulated_mediation_network.h"

namespace {

using namespace game::ads;
using game::remote_config::AdPlacements;
using game::remote_config::GameRemoteConfig;

// One recorded event. The defaulted comparison covers name, placement and extra parameters, so a
// test that expects {} for the extras also proves that none were sent.
struct Tracked {
  std::string event;
  std::string placement;
  AdParameters extra;
  bool operator==(const Tracked&) const = default;
};

// Stands in for the analytics outlet and keeps the events in the order they were sent, so one
// comparison with a whole vector checks content, order and the absence of further events.
class RecordingAnalytics final : public IAdAnalytics {
 public:
  void TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                        const AdParameters& additional) override {
    events.push_back({eventName, placement, additional});
  }
  std::vector<Tracked> events;
};

// An adapter whose notices the test raises by hand; it counts the requests.
class FakeAdapter final : public IAdsAdapter {
 public:
  void Initialize() override { ++initializes; }
  bool IsInterstitialReady() const override { return interstitialReady; }
  bool IsRewardedAvailable() const override { return rewardedAvailable; }
  // Only counts: no open, close or fail notice follows by itself. A show stays pending until the
  // test raises one, which lets it pick the order and timing of the notices.
  void ShowInterstitial() override { ++interstitialShows; }
  void ShowRewarded() override { ++rewardedShows; }
  void LoadInterstitial() override { ++interstitialLoads; }
  void HideBanner() override {}
  void DestroyBanner() override {}
  void ShowBanner() override {}
  void LoadBanner(BannerSize, BannerPosition) override {}

  // Both kinds start out loaded. A test that wants the pre-load or the missing start event sets
  // the flag to false before it asks for the show.
  bool interstitialReady = true;
  bool rewardedAvailable = true;
  int initializes = 0, interstitialShows = 0, rewardedShows = 0, interstitialLoads = 0;
};

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    // Attached before a service exists, since the wait after a rewarded close has to be resumed
    // while the tests run the engine.
    engine::async::Scheduler::Attach(engine_);
    // Forced, so that the outcome does not depend on the connection of the machine running the
    // tests. Tests for the offline case force another value later.
    engine_.GetNetwork().Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    AllOn(config_);
  }
  // Every kind on for its one placement, no time-outs.
  static void AllOn(GameRemoteConfig& c) {
    // Sets every field that the availability cases change, so calling it again undoes the case
    // before. A field newly changed by a case has to be set here too, or it leaks into the next
    // one.
    c.interEnabled = true;
    c.rewardedEnabled = true;
    c.bannerEnabled = true;
    c.interTimeoutAfterInter = c.interTimeoutAfterReward = c.interTimeoutAfterOpenApp = 0;
    c.InterPlacements = AdPlacements{{"level_end"}};
    c.RewardedPlacements = AdPlacements{{"restart_screen"}};
    c.BannerPlacements = AdPlacements{{"game_screen"}};
  }
  // The body runs before the members are destroyed, so the engine shuts down while the
  // configuration, the recorder and the service still exist.
  ~AdsTest() override { engine_.Shutdown(); }

  AdsService& Service(IAdsAdapter& adapter) {
    // The service works on the fixture's own config_, not on a snapshot of it: tests change
    // config_ after this call and expect the next query to follow.
    service_ = std::make_unique<AdsService>(adapter, config_, analytics_, engine_.GetNetwork(),
                                            engine_.GetClock());
    service_->Initialize();
    return *service_;
  }

  engine::Engine engine_;
  GameRemoteConfig config_;
  RecordingAnalytics analytics_;
  std::unique_ptr<AdsService> service_;
};

// One service answers for all cases while config_ changes under it. Were the rules read once in
// Initialize, every case after the first would still give the first one's answers.
TEST_F(AdsTest, AvailabilityRulesReadTheConfigurationAtEveryCall) {
  FakeAdapter adapter;
  AdsService& ads = Service(adapter);
  struct Case {
    const char* what;
    std::function<void(GameRemoteConfig&)> change;
    bool inter, rewarded, banner;
  };
  // Each row alters one thing from the all-on state and lists the three expected answers, which
  // shows that switching one kind off leaves the other two alone. The engine has not run yet, so
  // the first row also shows that a time-out of 0 is over at once.
  const std::vector<Case> cases = {
      {"all on", [](GameRemoteConfig&) {}, true, true, true},
      {"inter off", [](GameRemoteConfig& c) { c.interEnabled = false; }, false, true, true},
      {"rewarded off", [](GameRemoteConfig& c) { c.rewardedEnabled = false; }, true, false, true},
      {"banner off", [](GameRemoteConfig& c) { c.bannerEnabled = false; }, true, true, false},
      {"lists empty",
       [](GameRemoteConfig& c) {
         c.InterPlacements = {};
         c.RewardedPlacements = {};
         c.BannerPlacements = {};
       },
       false, false, false},
      {"other case",
       [](GameRemoteConfig& c) {
         // Placements match exactly: a different letter case fails, and so does the trailing space
         // in the banner's name, so nothing is folded or trimmed.
         c.InterPlacements = AdPlacements{{"Level_End"}};
         c.RewardedPlacements = AdPlacements{{"RESTART_SCREEN"}};
         c.BannerPlacements = AdPlacements{{"game_screen "}};
       },
       false, false, false},
      {"app-start time-out not over", [](GameRemoteConfig& c) { c.interTimeoutAfterOpenApp = 30; },
       false, true, true},
  };
  for (const Case& c : cases) {
    // Starts each case from the same state; without it the switched-off kinds would add up from
    // row to row.
    AllOn(config_);
    c.change(config_);
    EXPECT_EQ(ads.InterstitialAvailable("level_end"), c.inter) << c.what;
    EXPECT_EQ(ads.RewardedAvailable("restart_screen"), c.rewarded) << c.what;
    EXPECT_EQ(ads.BannerAvailable("game_screen"), c.banner) << c.what;
  }
}

// Probes each time-out just before and just after its end, 0.1 s to either side, so that rounding
// in the summed frame times does not decide the result. The three lengths differ (30, 20 and 10
// s), so a mix-up between them would show.
TEST_F(AdsTest, InterstitialTimeOutsCountFromStartCloseAndReward) {
  FakeAdapter adapter;
  config_.interTimeoutAfterOpenApp = 30;
  config_.interTimeoutAfterInter = 20;
  config_.interTimeoutAfterReward = 10;
  AdsService& ads = Service(adapter);
  // 29.9 s is short of the 30 s after the start; the 0.2 s that follow bring it to 30.1 s.
  engine_.RunFor(29.9f);
  EXPECT_FALSE(ads.InterstitialAvailable("level_end"));
  engine_.RunFor(0.2f);
  EXPECT_TRUE(ads.InterstitialAvailable("level_end"));

  // An interstitial closes: 20 s until the next.
  auto shown = ads.ShowInterstitialAwaitable("level_end");
  adapter.InterstitialAdOpenEvent();
  adapter.InterstitialAdCloseEvent();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());
  // Counted from the close, not from the start: 19.9 s is too early, 20.1 s is enough.
  engine_.RunFor(19.9f);
  EXPECT_FALSE(ads.InterstitialAvailable("level_end"));
  engine_.RunFor(0.2f);
  EXPECT_TRUE(ads.InterstitialAvailable("level_end"));

  // A reward: 10 s without interstitials.
  auto rewarded = ads.ShowRewardedAwaitable("restart_screen");
  // The reward alone starts this time-out. No close is raised, so the rewarded show is still
  // pending while the interstitial rule already applies.
  adapter.RewardedRewardedEvent();
  EXPECT_FALSE(ads.InterstitialAvailable("level_end"));
  engine_.RunFor(9.9f);
  EXPECT_FALSE(ads.InterstitialAvailable("level_end"));
  engine_.RunFor(0.2f);
  EXPECT_TRUE(ads.InterstitialAvailable("level_end"));
  // A refused show sends nothing and asks nothing of the network.
  const auto events = analytics_.events.size();
  const int shows = adapter.interstitialShows;
  config_.interEnabled = false;
  auto refused = ads.ShowInterstitialAwaitable("level_end");
  ASSERT_TRUE(refused.IsCompleted());
  EXPECT_FALSE(refused.Result());
  EXPECT_EQ(analytics_.events.size(), events);
  EXPECT_EQ(adapter.interstitialShows, shows);
}

// Follows two shows through the fake: one that opens and closes, then one that fails while
// offline. A failed interstitial reports its failure only, with no start event before it.
TEST_F(AdsTest, InterstitialReportsStartShowAndFailAndReloads) {
  FakeAdapter adapter;
  adapter.interstitialReady = false;
  AdsService& ads = Service(adapter);
  // The show is asked for even though nothing is loaded: not being ready triggers a load but does
  // not refuse the show.
  auto shown = ads.ShowInterstitialAwaitable("level_end");
  EXPECT_EQ(adapter.interstitialLoads, 1);  // not ready and online: loaded first
  EXPECT_EQ(adapter.interstitialShows, 1);
  adapter.InterstitialAdOpenEvent();
  adapter.InterstitialAdCloseEvent();
  EXPECT_TRUE(shown.Result());
  EXPECT_EQ(adapter.interstitialLoads, 2);  // the next one
  EXPECT_EQ(analytics_.events, (std::vector<Tracked>{{"ad-interstitial_start", "level_end", {}},
                                                     {"ad-interstitial_show", "level_end", {}}}));
  analytics_.events.clear();
  engine_.GetNetwork().Force(engine::NetworkReachability::NotReachable);
  auto failed = ads.ShowInterstitialAwaitable("level_end");
  EXPECT_EQ(adapter.interstitialLoads, 2);  // offline: no pre-load
  // Completes the show with false and passes the adapter's text on unchanged as fail_reason.
  adapter.InterstitialAdFailEvent("No ads to show");
  adapter.InterstitialAdCloseEvent();  // a late notice changes nothing
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_FALSE(failed.Result());
  EXPECT_EQ(analytics_.events,
            (std::vector<Tracked>{
                {"ad-interstitial_fail", "level_end", {{"fail_reason", "No ads to show"}}}}));
}

// A reward may come after the close, so a close does not settle the result at once: the service
// waits 1 s and then answers whether a reward arrived in the meantime.
TEST_F(AdsTest, RewardedCompletesAfterTheCloseGraceWithTheReward) {
  FakeAdapter adapter;
  AdsService& ads = Service(adapter);
  // Close, then the reward 500 ms later: true.
  auto late = ads.ShowRewardedAwaitable("restart_screen");
  adapter.RewardedCloseEvent();
  engine_.RunFor(0.5f);
  adapter.RewardedRewardedEvent();
  // The reward does not cut the wait short. Closed at 0 s and paid at 0.5 s, the show is still
  // open here and done by 1.05 s.
  EXPECT_FALSE(late.IsCompleted());
  engine_.RunFor(0.55f);
  ASSERT_TRUE(late.IsCompleted());
  EXPECT_TRUE(late.Result());
  EXPECT_EQ(analytics_.events, (std::vector<Tracked>{{"ad-rewarded_start", "restart_screen", {}},
                                                     {"ad-rewarded_show", "restart_screen", {}}}));
  analytics_.events.clear();
  // Close without a reward: false after 1 s, no fail event.
  adapter.rewardedAvailable = false;
  // As with interstitials, an ad that is not available is still asked for; only the start event
  // depends on availability.
  auto unpaid = ads.ShowRewardedAwaitable("restart_screen");
  adapter.RewardedCloseEvent();
  engine_.RunFor(0.9f);
  EXPECT_FALSE(unpaid.IsCompleted());
  engine_.RunFor(0.2f);
  ASSERT_TRUE(unpaid.IsCompleted());
  EXPECT_FALSE(unpaid.Result());
  EXPECT_TRUE(analytics_.events.empty());  // nothing was available: no start either
  // After the show ended its handlers are gone.
  adapter.RewardedRewardedEvent();
  EXPECT_TRUE(analytics_.events.empty());
  // A placement that is not listed: false at once, nothing asked.
  const int shows = adapter.rewardedShows;
  auto refused = ads.ShowRewardedAwaitable("x");
  ASSERT_TRUE(refused.IsCompleted());
  EXPECT_FALSE(refused.Result());
  EXPECT_EQ(adapter.rewardedShows, shows);
}

// Destroys the service with one show of each kind pending, then raises their notices. Handlers
// still attached to the adapter would run on a service that is gone.
TEST_F(AdsTest, ShowsUnderWayLeaveTheAdapterWithTheService) {
  FakeAdapter adapter;
  {
    AdsService ads(adapter, config_, analytics_, engine_.GetNetwork(), engine_.GetClock());
    ads.Initialize();
    auto rewarded = ads.ShowRewardedAwaitable("restart_screen");
    auto interstitial = ads.ShowInterstitialAwaitable("level_end");
    adapter.RewardedCloseEvent();  // its grace wait outlives the service
  }
  // Drops what the shows reported while the service lived, so that anything recorded from here on
  // comes from a leftover handler.
  analytics_.events.clear();
  adapter.RewardedRewardedEvent();
  adapter.RewardedFailedEvent("late");
  adapter.InterstitialAdOpenEvent();
  adapter.InterstitialAdCloseEvent();
  // Longer than the 1 s grace started by the close above, so a wait that was not cancelled would
  // come due within this run.
  engine_.RunFor(1.5f);
  EXPECT_TRUE(analytics_.events.empty());
  // The fake was ready, so no pre-load was asked for, and a close that was still handled would
  // have loaded the next ad.
  EXPECT_EQ(adapter.interstitialLoads, 0);
}

// The adapter over the simulated network, end to end on the virtual clock.
class NetworkTest : public AdsTest {
 protected:
  // The base constructor has run by now, so the network gets an engine with its scheduler
  // attached. settings() is static and needs no finished object.
  NetworkTest() : network_(engine_, settings(), nullptr, true) {}
  static SimulatedNetworkSettings settings() {
    SimulatedNetworkSettings s;
    // The tests' run times derive from these two: 0.6 s covers a load, 5.1 s an interstitial, and
    // 6.1 s a rewarded ad with its 1 s of grace.
    s.loadDelaySeconds = 0.5f;
    s.adSeconds = 5.0f;
    return s;
  }
  SimulatedMediationNetwork network_;
  engine::Event<bool> pause_;
};

TEST_F(NetworkTest, RewardedIsPaidAtTheEndOfTheAdAndFailuresCarryCodeAndReason) {
  MediationAdsAdapter adapter(network_, "ios0000a", "and0000b", pause_);
  AdsService& ads = Service(adapter);
  EXPECT_FALSE(adapter.IsRewardedAvailable());
  engine_.RunFor(0.6f);
  ASSERT_TRUE(adapter.IsRewardedAvailable());
  auto paid = ads.ShowRewardedAwaitable("restart_screen");
  EXPECT_TRUE(network_.IsShowing());
  // Just short of the 5 s ad. The next run brings the total to 6.1 s, past the end of the ad at 5
  // s and of the grace at 6 s.
  engine_.RunFor(4.9f);
  EXPECT_FALSE(paid.IsCompleted());
  engine_.RunFor(1.2f);  // the countdown ends, the ad closes, 1 s of grace
  ASSERT_TRUE(paid.IsCompleted());
  EXPECT_TRUE(paid.Result());
  EXPECT_FALSE(network_.IsShowing());

  network_.MutableSettings().showFailure = "Rewarded video is not ready";
  // Gives the next ad its 0.5 s to load. The failing show then finds one available and sends a
  // start event, which is why two events are expected below.
  engine_.RunFor(1.0f);
  analytics_.events.clear();
  auto failed = ads.ShowRewardedAwaitable("restart_screen");
  engine_.RunFor(0.1f);
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_FALSE(failed.Result());
  ASSERT_EQ(analytics_.events.size(), 2u);
  EXPECT_EQ(analytics_.events[1],
            (Tracked{"ad-rewarded_fail",
                     "restart_screen",
                     {{"fail_reason", "509 : Rewarded video is not ready"}}}));
}

TEST_F(NetworkTest, AnEarlyCloseIsNotPaidAndAnUnfilledNetworkFails) {
  MediationAdsAdapter adapter(network_, "", "", pause_);
  AdsService& ads = Service(adapter);
  engine_.RunFor(0.6f);
  auto closed = ads.ShowRewardedAwaitable("restart_screen");
  // 2 s into a 5 s ad, so the close comes without a reward and the 1 s grace runs out with nothing
  // to pay.
  engine_.RunFor(2.0f);
  network_.CloseShownAd();  // the player's close button before the countdown ends
  engine_.RunFor(1.1f);
  ASSERT_TRUE(closed.IsCompleted());
  EXPECT_FALSE(closed.Result());

  SimulatedNetworkSettings empty = settings();
  // No load is ever filled, so even after 1 s, twice the load delay, no ad is available and the
  // failure comes without a start event.
  empty.fillRate = 0.0f;
  SimulatedMediationNetwork dry(engine_, empty, nullptr, true);
  MediationAdsAdapter dryAdapter(dry, "", "", pause_);
  AdsService dryAds(dryAdapter, config_, analytics_, engine_.GetNetwork(), engine_.GetClock());
  dryAds.Initialize();
  engine_.RunFor(1.0f);
  analytics_.events.clear();
  auto none = dryAds.ShowRewardedAwaitable("restart_screen");
  engine_.RunFor(0.1f);
  ASSERT_TRUE(none.IsCompleted());
  EXPECT_FALSE(none.Result());
  EXPECT_EQ(analytics_.events, (std::vector<Tracked>{{"ad-rewarded_fail",
                                                      "restart_screen",
                                                      {{"fail_reason", "509 : No ads to show"}}}}));
}

TEST_F(NetworkTest, InterstitialOpensClosesAndLoadsTheNext) {
  MediationAdsAdapter adapter(network_, "", "", pause_);
  AdsService& ads = Service(adapter);
  engine_.RunFor(0.6f);
  ASSERT_TRUE(adapter.IsInterstitialReady());
  auto shown = ads.ShowInterstitialAwaitable("level_end");
  EXPECT_FALSE(adapter.IsInterstitialReady());
  // An interstitial has no grace after its close: 5.1 s is enough for a 5 s ad, and the 0.6 s
  // after that loads the next.
  engine_.RunFor(5.1f);
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());
  engine_.RunFor(0.6f);
  EXPECT_TRUE(adapter.IsInterstitialReady());
}

// Draws nothing; keeps what the network asked for.
class RecordingPresenter final : public IAdPresenter {
 public:
  void ShowFullScreen(AdKind, float, std::function<void()> close) override {
    onClose = std::move(close);
  }
  void CountdownDone() override {}
  // Dropping the callback lets a test read from onClose whether an ad is on the screen: set while
  // shown, empty once hidden.
  void HideFullScreen() override { onClose = nullptr; }
  void ShowBanner(BannerSize, BannerPosition) override {}
  void HideBanner() override {}
  std::function<void()> onClose;
};

TEST_F(NetworkTest, AnAdShownWhenTheNetworkGoesIsTakenOffTheScreen) {
  // Shared with the network, so the presenter outlives it and can be looked at after the inner
  // scope has ended.
  auto presenter = std::make_shared<RecordingPresenter>();
  {
    SimulatedMediationNetwork network(engine_, settings(), presenter, false);
    MediationAdsAdapter adapter(network, "", "", pause_);
    adapter.Initialize();
    engine_.RunFor(0.6f);
    adapter.ShowRewarded();
    ASSERT_TRUE(presenter->onClose) << "the ad shows with its close button";
  }
  EXPECT_FALSE(presenter->onClose) << "its close button would call the freed network";
}

// The fake stays ready and the configuration stays on throughout, so the changing answers come
// from reachability alone. A carrier connection counts as much as a local network.
TEST_F(AdsTest, AvailableServiceAddsReachability) {
  FakeAdapter adapter;
  AdsService& ads = Service(adapter);
  AdsAvailableService available(ads, engine_.GetNetwork());
  EXPECT_TRUE(available.HasConnection());
  EXPECT_TRUE(available.IsRewardedAvailable("restart_screen"));
  EXPECT_TRUE(available.IsInterstitialAvailable("level_end"));
  engine_.GetNetwork().Force(engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(available.HasConnection());
  EXPECT_FALSE(available.IsRewardedAvailable("restart_screen"));
  EXPECT_FALSE(available.IsInterstitialAvailable("level_end"));
  engine_.GetNetwork().Force(engine::NetworkReachability::ReachableViaCarrier);
  EXPECT_TRUE(available.IsRewardedAvailable("restart_screen"));
}

}  // namespace
