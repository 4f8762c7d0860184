/*
 * Checks the analytics path from a tracked event to the networks that receive it. A recording
 * network keeps each event's name and parameter map, so the tests can see what the service adds on
 * the way. The Firebase test drives events into a buffer and then through the replay that
 * readiness sets off. The install tests run several sessions over one save folder, so what one run
 * saves decides what the next one sends. Time passes by running engine frames, and a closing table
 * checks which URL texts count as web addresses.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "game/persistence/save/data_container.h"
#include "game/services/analytics/analytics_data.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/browser_fetch.h"
#include "game/services/analytics/event_buffer.h"
#include "game/services/analytics/firebase_service.h"
#include "game/services/analytics/game_analytics.h"
#include "game/services/analytics/networks.h"

namespace game::analytics {
namespace {

namespace fs = std::filesystem;

// Records every event it is given, with the map object itself.
class Recording final : public IAnalyticsNetwork {
 public:
  void Init() override {
    // Read at the moment of Init, so a test has to set the flag before it starts the service.
    if (failInit) throw std::runtime_error("no SDK");
  }
  void Track(const std::string& eventName, ParametersPtr parameters) override {
    // Stores the pointer and not a copy of the map, so a test can compare it with the caller's own
    // pointer.
    events.emplace_back(eventName, parameters);
  }
  bool failInit = false;
  std::vector<std::pair<std::string, ParametersPtr>> events;
};

// Member order matters: the networks and the provider are built before the service that is given
// them, and destroyed after it.
struct Service {
  Recording first, second;
  // A constant clock, so each timestamp the service adds must be exactly 1234.
  CommonParametersProvider provider{[] { return std::int64_t{1234}; }};
  AnalyticsService service{{&first, &second}, provider};
};

TEST(AnalyticsService, AddsTheTimestampToTheCallersMapAndSkipsANetworkThatFailsToStart) {
  Service s;
  s.first.failInit = true;
  engine::log::Capture log;
  s.service.Init();
  EXPECT_TRUE(log.Contains(engine::log::Level::Error,
                           "Initialization failed for network: game::analytics::(anonymous "
                           "namespace)::Recording \n with exception no SDK"))
      << "the class named with its namespace";
  EXPECT_TRUE(log.Contains("Initialize Analytics Network:"));

  // A null map still reaches the networks as a real map, holding the timestamp and nothing else,
  // hence the size of 1.
  s.service.Track("no_map", nullptr);
  ASSERT_EQ(s.second.events.size(), 1u);
  EXPECT_EQ(s.second.events[0].second->Size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(*s.second.events[0].second->Find("event_timestamp")), 1234);

  // The caller's value 1 is read back as 1234 through the caller's own pointer, so the service
  // writes into the map it was given.
  auto map = MakeParameters({{"event_timestamp", std::int64_t{1}}, {"placement", "shop"}});
  s.service.Track("with_map", map);
  EXPECT_EQ(std::get<std::int64_t>(*map->Find("event_timestamp")), 1234) << "overwritten";
  // The failed start does not take the first network out of tracking: it receives the same pointer
  // as the second.
  EXPECT_EQ(s.first.events.back().second, map) << "the caller's map travels";
  EXPECT_EQ(s.second.events.back().second, map);
}

struct EngineFixture {
  engine::Engine engine;
  EngineFixture() { engine::async::Scheduler::Attach(engine); }
  void Frames(int n) { engine.RunFrames(n); }
  // Runs frames until `done` or about ten seconds of frames.
  template <class F>
  bool Until(F done) {
    // The sleep gives other threads real time to work between frames. The condition is tested
    // before each frame and once more at the end, so it must be free of side effects.
    for (int i = 0; i < 600 && !done(); ++i) {
      engine.RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

TEST(FirebaseAnalytics, BuffersUntilReadyReplaysInOrderAndDropsBoolParameters) {
  EngineFixture f;
  // The SDK must not become ready by itself here, as the test picks that moment through
  // SetIsFirebaseInitialized.
  FirebaseService service(f.engine, {SdkBehaviour::Kind::Never, 0},
                          std::make_shared<EventRecorder>());
  EventBuffer buffer;
  EventFlusher flusher;
  FirebaseAnalyticsNetwork network(buffer, service, flusher, f.engine);
  network.Init();
  network.Track("first", MakeParameters({{"n", 1}}));
  // One parameter for each rule: the bool is dropped, the text is kept, and the float 1.5f arrives
  // as a double.
  network.Track("second", MakeParameters({{"flag", true}, {"text", "x"}, {"f", 1.5f}}));
  EXPECT_EQ(network.Buffer().Buffer().size(), 2u);
  EXPECT_TRUE(service.Log().Entries().empty());

  // Turning ready on a worker thread: the replay runs on the main thread.
  std::thread([&] { service.SetIsFirebaseInitialized(true); }).join();
  // The join proves that the flag was set, not that anything was replayed; the two entries appear
  // as frames run.
  ASSERT_TRUE(f.Until([&] { return service.Log().Entries().size() == 2; }));
  const auto logged = service.Log().Entries();
  EXPECT_EQ(logged[0].name, "first");
  EXPECT_EQ(logged[1].name, "second");
  EXPECT_FALSE(logged[1].parameters.Contains("flag")) << "bool dropped";
  EXPECT_TRUE(logged[1].parameters.Contains("text"));
  EXPECT_TRUE(std::holds_alternative<double>(*logged[1].parameters.Find("f")));
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(*logged[0].parameters.Find("n")));
  EXPECT_TRUE(network.Buffer().Buffer().empty());

  int late = 0;
  service.OnInitialize([&] { ++late; });
  EXPECT_EQ(late, 1) << "a handler added after readiness runs at once";
}

// The process id in the folder name keeps test processes apart. The folder lives as long as the
// test, which is how one run's save reaches the next.
struct Install : ::testing::Test, EngineFixture {
  fs::path folder = fs::temp_directory_path() / ("nf-analytics-" + std::to_string(::getpid()));
  Install() { fs::remove_all(folder); }
  ~Install() override { fs::remove_all(folder); }

  // One run: composes the records and the service, plays `seconds`, saves.
  std::vector<std::string> Run(double seconds, const std::string& referrer = {}) {
    // The engine and its settings are shared by the runs of a test, so the referrer is written
    // each time, even when it is empty.
    engine.Settings().SetString(AnalyticsSettings::kInstallReferrer, referrer);
    persistence::DataContainer data(folder);
    data.RegisterSaveable(std::make_shared<AnalyticsData>());
    Recording recording;
    CommonParametersProvider provider;
    AnalyticsService service({&recording}, provider);
    AppsFlyerAnalyticsNetwork attribution(engine.Settings(), {});
    GameAnalytics analytics(service, data, attribution);
    analytics.Init();
    analytics.TrackInstall();
    // With 60 frames to a second, 4.0 seconds become 240 frames, well past the three-second
    // install delay.
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) engine.RunFrame();
    // Without this save the next run would not know what was already sent and would send it again.
    data.Save();
    std::vector<std::string> names;
    for (const auto& [name, map] : recording.events) names.push_back(name);
    return names;
  }
};

TEST_F(Install, InstallIsTrackedOnceThreeSecondsInAndTheReferrerEventOnceItArrives) {
  {
    // This run is spelled out instead of calling Run because its checks fall in the middle of the
    // wait.
    Install* self = this;
    engine.Settings().SetString(AnalyticsSettings::kInstallReferrer, "");
    persistence::DataContainer data(self->folder);
    data.RegisterSaveable(std::make_shared<AnalyticsData>());
    Recording recording;
    CommonParametersProvider provider;
    AnalyticsService service({&recording}, provider);
    AppsFlyerAnalyticsNetwork attribution(engine.Settings(), {});
    GameAnalytics analytics(service, data, attribution);
    analytics.TrackInstall();
    engine.RunFrames(170);  // 2.83 s
    EXPECT_TRUE(recording.events.empty());
    // 170 + 20 = 190 frames, about 3.17 s, which is just past the delay.
    engine.RunFrames(20);
    ASSERT_EQ(recording.events.size(), 1u);
    EXPECT_EQ(recording.events[0].first, "bi_install");
    EXPECT_TRUE(recording.events[0].second->Contains("appsflyer_device_id"));
    data.Save();
  }
  // No referrer text yet: no referrer event; the install is not sent twice.
  EXPECT_EQ(Run(4.0), std::vector<std::string>{});
  // The text arrives on a later start.
  EXPECT_EQ(Run(4.0, "{\"campaign\":\"x\"}"), std::vector<std::string>{"bi_install_aso"});
  // The same referrer text sends nothing now, as the run before saved that its event had gone out.
  EXPECT_EQ(Run(4.0, "{\"campaign\":\"x\"}"), std::vector<std::string>{});
}

}  // namespace
}  // namespace game::analytics

TEST(WebAddress, OnlyHttpAndHttpsWithAHostAreFetched) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://127.0.0.1:8080/events", true},
      {"HTTPS://example.test/config.json", true},
      {"ftp://example.test/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/plain,hello", false},
      {"http:/example.test", false},
      {"http://", false},
      {"", false},
  };
  for (const auto& [url, fetched] : cases) {
    EXPECT_EQ(game::analytics::IsWebAddress(url), fetched) << url;
  }
}
