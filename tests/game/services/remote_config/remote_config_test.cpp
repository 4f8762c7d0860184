/*
 * Tests remote configuration from the HTTP answer to the typed fields the game reads. The real
 * provider runs against a loopback server, and a fake one, with values and results chosen by the
 * test, notes when it is asked to fetch. Construct applies the values already held, then starts a
 * chain of fetches and waits that moves on as frames run. The tests follow that chain through
 * success, failure, being offline and late readiness, and check that values which do not fit leave
 * their fields alone. The last two cover the conversion table and the errors of the default asset.
 */
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/async/scheduler.h"
#include "engine/content/json_document.h"
#include "engine/scene/engine.h"
#include "game/services/remote_config/game_remote_config.h"
#include "game/services/remote_config/http_remote_config.h"

namespace {

using engine::NetworkReachability;
using game::remote_config::GameRemoteConfig;
using game::remote_config::HttpRemoteConfig;
using game::remote_config::IRemoteConfigProvider;
using game::remote_config::RemoteConfigReadiness;
using game::remote_config::RemoteConfigSettings;
using game::remote_config::RemoteFieldType;
using game::remote_config::RemoteValue;

// A loopback server answering GET /config with `body` (and `status`).
class ConfigServer {
 public:
  ConfigServer() {
    server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      // Counted whatever the status, so requests answered with an error show up as well.
      ++hits;
      res.status = status;
      res.set_content(body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~ConfigServer() { Stop(); }
  // May run twice, once from a test and again from the destructor; the joinable check lets the
  // second call pass.
  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

  // The handler reads body and status anew for each request, so a test can change them between
  // fetches. They have no lock, so change them while no request is running.
  std::string body = "{}";
  int status = 200;
  // Atomic because the server thread counts while the test thread reads.
  std::atomic<int> hits{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// An address on the loopback interface where nothing listens.
std::string DeadUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind lets the system choose a free one, which getsockname then
  // reads back. The socket never listens, so a connection to that port is refused.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // The port comes back in network byte order and has to be turned round before it is printed.
  const int port = ntohs(address.sin_port);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port) + "/config";
}

// A source with fixed values whose fetches fail or succeed as told.
class FakeProvider final : public IRemoteConfigProvider {
 public:
  engine::async::Task<bool> FetchFromServerAsync() override {
    // Noted before the result is known, so failed fetches count too. The task is already complete
    // when it is returned, so no frame is needed to get its result.
    fetchTimes.push_back(engine::Engine::Current().GetClock().UnscaledTimeAsDouble());
    // Success replaces the held values as a whole; after a failure the old ones stay.
    if (succeed) values = fetched;
    return engine::async::FromResult(succeed);
  }
  RemoteValue GetValue(const std::string& key, RemoteFieldType type) override {
    // Uses the real provider's conversion, so tests with this fake check the same fitting rules.
    // The lookup throws for a missing key, so HasKey has to be asked first.
    return HttpRemoteConfig::Convert(values.at(key), type);
  }
  bool HasKey(const std::string& key) override { return values.contains(key); }

  nlohmann::json values = nlohmann::json::object();
  nlohmann::json fetched = nlohmann::json::object();
  bool succeed = false;
  std::vector<double> fetchTimes;
};

class RemoteConfigTest : public ::testing::Test {
 protected:
  RemoteConfigTest() {
    engine::async::Scheduler::Attach(engine_);
    // Process id and test name together give each test its own folder, so kept values cannot pass
    // from one test to another.
    folder_ = std::filesystem::temp_directory_path() /
              ("nf-remote-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~RemoteConfigTest() override {
    engine_.Shutdown();
    std::filesystem::remove_all(folder_);
  }

  // The default readiness carries no signal to wait for, so these providers fetch right away.
  // Providers made within one test share the same kept file, which is how a later run is played
  // out.
  std::shared_ptr<HttpRemoteConfig> HttpProvider(const std::string& url) {
    RemoteConfigSettings settings;
    settings.url = url;
    settings.timeoutSeconds = 5;
    return std::make_shared<HttpRemoteConfig>(RemoteConfigReadiness{}, settings,
                                              folder_ / "remote_config.json");
  }
  // Frames until `done` holds; the loopback server answers in real time.
  template <class F>
  bool RunUntil(F done) {
    // The sleep matters: frames alone could run through all 5000 turns before the server's thread
    // had answered.
    for (int i = 0; i < 5000 && !done(); ++i) {
      engine_.RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void Online(bool online) {
    // Forces the reported state, so the result does not depend on the network of the machine
    // running the test.
    engine_.GetNetwork().Force(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                      : NetworkReachability::NotReachable);
  }

  engine::Engine engine_;
  std::filesystem::path folder_;
};

TEST_F(RemoteConfigTest, FetchedValuesAreAppliedOnceAndStartTheNextRun) {
  Online(true);
  ConfigServer server;
  // Two values need more than copying: the placements are a JSON document inside a string, and the
  // timeout is the text "45", which must end up as the number 45.
  server.body = R"({"ad_inter_enabled": false, "minimal_app_version": "1.3",
                    "ad_rewarded_placements": "{\"value\":[\"restart_screen\"]}",
                    "ad_inter_timeout": "45"})";
  {
    auto provider = HttpProvider(server.Url());
    GameRemoteConfig config;
    config.interEnabled = true;
    config.interTimeoutAfterReward = 7;
    std::vector<bool> updates;
    // Added before Construct, since the first notification comes from inside that call and would
    // be missed otherwise.
    config.OnUpdated.Add([&](bool fromServer) { updates.push_back(fromServer); });
    config.Construct(*provider, engine_.GetNetwork());
    // The false stands for values applied without a server answer; the true that follows marks the
    // fetched ones.
    EXPECT_EQ(updates, std::vector<bool>{false});
    ASSERT_TRUE(RunUntil([&] { return updates.size() == 2; }));
    EXPECT_EQ(updates, (std::vector<bool>{false, true}));
    EXPECT_FALSE(config.interEnabled);
    EXPECT_EQ(config.minimalAppVersion, "1.3");
    EXPECT_EQ(config.interTimeoutAfterInter, 45);
    EXPECT_EQ(config.interTimeoutAfterReward, 7);  // not sent: kept
    EXPECT_EQ(config.RewardedPlacements.value, std::vector<std::string>{"restart_screen"});
    engine_.RunFor(5.0f);
    EXPECT_EQ(server.hits.load(), 1);  // the chain stops after a success
    EXPECT_TRUE(std::filesystem::exists(folder_ / "remote_config.json"));
  }
  // The next run, with the server gone: the kept values apply at construction.
  server.Stop();
  // Uses the same folder as the first provider, so its values can come from the kept file while
  // the address answers nothing.
  auto provider = HttpProvider(DeadUrl());
  GameRemoteConfig config;
  // Starts as true, so the false seen after Construct must come from the kept document.
  config.interEnabled = true;
  config.requeryAttemptsCount = 1;
  config.Construct(*provider, engine_.GetNetwork());
  EXPECT_FALSE(config.interEnabled);
  EXPECT_EQ(config.minimalAppVersion, "1.3");
  EXPECT_TRUE(config.RewardedPlacements.HasPlacement("restart_screen"));
}

TEST_F(RemoteConfigTest, FetchWaitsForReadinessWhichMayArriveOnAnotherThread) {
  Online(true);
  ConfigServer server;
  server.body = R"({"ad_banner_enabled": true})";
  // Guards the handler and the list of removed ids, which the test thread and the worker thread
  // below both may touch.
  std::mutex mutex;
  std::function<void()> pending;
  std::vector<std::uint64_t> removed;
  // The first function registers a handler and returns its id, here 7; the second takes that id
  // back to remove it.
  RemoteConfigReadiness readiness{[&](std::function<void()> handler) {
                                    std::lock_guard lock(mutex);
                                    pending = std::move(handler);
                                    return std::uint64_t{7};
                                  },
                                  [&](std::uint64_t id) {
                                    std::lock_guard lock(mutex);
                                    removed.push_back(id);
                                  }};
  RemoteConfigSettings settings;
  settings.url = server.Url();
  HttpRemoteConfig provider(readiness, settings, folder_ / "remote_config.json");
  GameRemoteConfig config;
  config.Construct(provider, engine_.GetNetwork());
  // Never ready: no fetch, no retry, the asset values hold.
  engine_.RunFor(30.0f);
  EXPECT_EQ(server.hits.load(), 0);
  EXPECT_FALSE(config.bannerEnabled);
  // Plays a signal that comes from a foreign thread. The lock is held while the handler runs, so
  // the handler must not remove itself inside this call, which would lock the same mutex again.
  std::thread([&] {
    std::lock_guard lock(mutex);
    pending();
  }).join();
  // The join shows that the signal was given; fetching and applying the value still need frames on
  // this thread.
  ASSERT_TRUE(RunUntil([&] { return config.bannerEnabled; }));
  EXPECT_EQ(server.hits.load(), 1);
  // The handler is removed exactly once, with the id handed out when it was added.
  EXPECT_EQ(removed, std::vector<std::uint64_t>{7});
}

TEST_F(RemoteConfigTest, ServerDownWhileOnlineUsesEveryAttemptAtOnce) {
  Online(true);
  auto provider = HttpProvider(DeadUrl());
  GameRemoteConfig config;
  config.requeryAttemptsCount = 3;
  config.Construct(*provider, engine_.GetNetwork());
  // While online a failed fetch leads straight to the next attempt, so the count reaches 3 without
  // the growing waits of the offline case.
  ASSERT_TRUE(RunUntil([&] { return provider->FetchCount() == 3; }));
  engine_.RunFor(3.0f);
  // Extra frames in which a fourth attempt would show itself.
  for (int i = 0; i < 50; ++i) engine_.RunFrame();
  EXPECT_EQ(provider->FetchCount(), 3);
}

TEST_F(RemoteConfigTest, BadDocumentIsAFailedFetchAndChangesNothing) {
  Online(true);
  ConfigServer server;
  // The first body cannot be parsed. The other two are valid JSON but not objects, so they hold no
  // keys to read and count as failures as well.
  for (const char* body : {"not json", "[1, 2]", "\"text\""}) {
    server.body = body;
    auto provider = HttpProvider(server.Url());
    GameRemoteConfig config;
    config.requeryAttemptsCount = 2;
    config.interTimeoutAfterInter = 11;
    int fromServer = 0;
    // Adds up the notifications that carry true. The one Construct sends for held values carries
    // false and leaves the sum at 0.
    config.OnUpdated.Add([&](bool fetched) { fromServer += fetched ? 1 : 0; });
    // The server is shared by the three passes, so hits are compared with the number before this
    // pass.
    const int before = server.hits.load();
    config.Construct(*provider, engine_.GetNetwork());
    ASSERT_TRUE(RunUntil([&] { return provider->FetchCount() == 2 && server.hits - before == 2; }))
        << body;
    // Gives the last answer time to be handled, so that the unchanged field and the absent file
    // mean something.
    for (int i = 0; i < 50; ++i) engine_.RunFrame();
    EXPECT_EQ(fromServer, 0) << body;
    EXPECT_EQ(config.interTimeoutAfterInter, 11) << body;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "remote_config.json")) << body;
  }
  // The document is well formed but comes with status 500, so it must be ignored: the timeout
  // keeps its default of 0 instead of becoming 1.
  server.status = 500;
  server.body = R"({"ad_inter_timeout": 1})";
  auto provider = HttpProvider(server.Url());
  GameRemoteConfig config;
  config.requeryAttemptsCount = 1;
  config.Construct(*provider, engine_.GetNetwork());
  ASSERT_TRUE(RunUntil([&] { return provider->FetchCount() == 1; }));
  for (int i = 0; i < 50; ++i) engine_.RunFrame();
  EXPECT_EQ(config.interTimeoutAfterInter, 0);
}

TEST_F(RemoteConfigTest, DamagedKeptValuesNeverStopTheStart) {
  // The text breaks off inside "true", so it cannot be parsed. The provider must still be built,
  // and then holds no values. The temporary stream closes at the end of the statement, before the
  // provider reads the file.
  std::ofstream(folder_ / "remote_config.json") << "{ \"ad_inter_enabled\": tru";
  auto provider = HttpProvider(DeadUrl());
  EXPECT_FALSE(provider->HasKey("ad_inter_enabled"));
}

TEST_F(RemoteConfigTest, OfflineWaitsGrowByTheCoefficientAndCountAsAttempts) {
  Online(false);
  FakeProvider provider;
  GameRemoteConfig config;
  config.requeryAttemptsCount = 4;
  // A wait is this number raised to the attempt: 2^0 = 1 s, 2^1 = 2 s, 2^2 = 4 s.
  config.exponentialBackoffCoefficient = 2;
  config.Construct(provider, engine_.GetNetwork());
  // The first fetch is made inside Construct even while offline; the network state matters for the
  // attempts after it.
  ASSERT_EQ(provider.fetchTimes.size(), 1u);
  // Waits of 1 s (attempt 0), 2 s, 4 s; the fourth step ends the chain without a wait.
  engine_.RunFor(6.9f);
  EXPECT_EQ(provider.fetchTimes.size(), 1u);
  // One pending timer shows that the chain is still in its third wait.
  EXPECT_EQ(engine::async::Scheduler::Current().PendingTimerCount(), 1u);
  // The waits add up to 1 + 2 + 4 = 7 s. The clock now stands at about 7.1 s, so the last one is
  // over and no timer may be left.
  engine_.RunFor(0.2f);
  EXPECT_EQ(engine::async::Scheduler::Current().PendingTimerCount(), 0u);
  EXPECT_EQ(provider.fetchTimes.size(), 1u);
}

TEST_F(RemoteConfigTest, ComingOnlineDuringAWaitFetchesWhenTheWaitEnds) {
  Online(false);
  FakeProvider provider;
  GameRemoteConfig config;
  config.requeryAttemptsCount = 4;
  config.Construct(provider, engine_.GetNetwork());
  engine_.RunFor(2.5f);  // the 1 s wait is over, the 2 s one runs until 3 s
  // Coming online does not cut the running wait short: the next fetch is expected at 3 s, not at
  // 2.5 s.
  Online(true);
  engine_.RunFor(1.0f);
  // At 3 s the two waits have used attempts 0 and 1; online, attempt 3 fetches at once,
  // fails, and the next one is past the count.
  ASSERT_EQ(provider.fetchTimes.size(), 2u);
  // The tolerance allows for a wait ending on the first frame after its time and not exactly on
  // it.
  EXPECT_NEAR(provider.fetchTimes[1], 3.0, 0.05);
  engine_.RunFor(10.0f);
  EXPECT_EQ(provider.fetchTimes.size(), 2u);
}

TEST_F(RemoteConfigTest, HeldValuesApplyAtOnceAndOnlyTheirFieldsChange) {
  Online(true);
  FakeProvider provider;
  // A single key is held, so the other fields must keep the values set on the asset below.
  provider.values = {{"ad_inter_enabled", false}};
  GameRemoteConfig asset;
  asset.interEnabled = true;
  asset.rewardedEnabled = true;
  asset.interTimeoutAfterInter = 60;
  asset.rewardedPlacements = R"({"value":["restart_screen"]})";
  asset.requeryAttemptsCount = 1;
  int updates = 0;
  asset.OnUpdated.Add([&](bool) { ++updates; });
  asset.Construct(provider, engine_.GetNetwork());
  EXPECT_FALSE(asset.interEnabled);
  EXPECT_TRUE(asset.rewardedEnabled);
  EXPECT_EQ(asset.interTimeoutAfterInter, 60);
  // The source has no key for this list; it is parsed from the asset's own text when the held
  // values are applied.
  EXPECT_EQ(asset.RewardedPlacements.value, std::vector<std::string>{"restart_screen"});
  // A second initialisation does nothing.
  asset.Initialize();
  // One notification from Construct and none from the failed fetch. A second initialisation that
  // did its work again would raise both this count and the number of fetches.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(provider.fetchTimes.size(), 1u);
}

TEST_F(RemoteConfigTest, ValuesThatDoNotFitKeepTheirFieldsAndListsParseOrStay) {
  Online(true);
  FakeProvider provider;
  // The fake finishes its fetch at once, so the fetched values are in place when Construct returns
  // and no frames are needed.
  provider.succeed = true;
  // Case by case: "soon" is no number, 5000000000 is above the 32-bit limit of 2147483647, and
  // "maybe" is no bool, so those fields stay. The text "true" is accepted. For the lists, "{}"
  // parses as an empty one, while a value of 3 is not a list, so the old entry remains.
  provider.fetched = {{"ad_inter_timeout", "soon"},     {"ad_reward_timeout", 5000000000LL},
                      {"ad_inter_enabled", "maybe"},    {"ad_banner_enabled", "true"},
                      {"ad_rewarded_placements", "{}"}, {"ad_inter_placements", "{\"value\": 3}"}};
  GameRemoteConfig config;
  config.interTimeoutAfterInter = 10;
  config.interTimeoutAfterReward = 20;
  config.interEnabled = true;
  config.rewardedPlacements = R"({"value":["restart_screen"]})";
  config.interPlacements = R"({"value":["level_end"]})";
  config.Construct(provider, engine_.GetNetwork());
  EXPECT_EQ(config.interTimeoutAfterInter, 10);
  EXPECT_EQ(config.interTimeoutAfterReward, 20);
  EXPECT_TRUE(config.interEnabled);
  EXPECT_TRUE(config.bannerEnabled);
  EXPECT_TRUE(config.RewardedPlacements.value.empty());  // {} is an empty list
  EXPECT_EQ(config.InterPlacements.value, std::vector<std::string>{"level_end"});
}

// An expected std::monostate means that the value does not fit the type. Number texts must match
// as a whole, so a space, a leading plus, a hex prefix or a trailing letter rules them out.
// 2147483648 is one above the 32-bit range and "1e400" exceeds a double. The number 1 is not taken
// as a bool, and an object asked for as text gives its JSON form.
TEST(RemoteValueConversion, Table) {
  struct Case {
    nlohmann::json value;
    RemoteFieldType type;
    RemoteValue expected;
  };
  const std::vector<Case> cases = {
      {"12", RemoteFieldType::Int32, std::int32_t{12}},
      {-3, RemoteFieldType::Int32, std::int32_t{-3}},
      {2147483648LL, RemoteFieldType::Int32, std::monostate{}},
      {"12x", RemoteFieldType::Int32, std::monostate{}},
      {1.5, RemoteFieldType::Int32, std::monostate{}},
      {"9000000000", RemoteFieldType::Int64, std::int64_t{9000000000LL}},
      {"0.25", RemoteFieldType::Float, 0.25f},
      {"1e400", RemoteFieldType::Double, std::monostate{}},
      {"-2.5e-1", RemoteFieldType::Double, -0.25},
      {" 1.5", RemoteFieldType::Double, std::monostate{}},
      {"1.5 ", RemoteFieldType::Double, std::monostate{}},
      {"+1.5", RemoteFieldType::Double, std::monostate{}},
      {"0x10", RemoteFieldType::Double, std::monostate{}},
      {"nan", RemoteFieldType::Double, std::monostate{}},
      {true, RemoteFieldType::Bool, true},
      {"false", RemoteFieldType::Bool, false},
      {1, RemoteFieldType::Bool, std::monostate{}},
      {"1.3", RemoteFieldType::Text, std::string("1.3")},
      {nlohmann::json::object(), RemoteFieldType::Text, std::string("{}")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpRemoteConfig::Convert(c.value, c.type), c.expected) << c.value.dump();
  }
}

TEST(GameRemoteAsset, ShippedDefaultsLoadAndBadOnesNameFileAndLine) {
  // Loads the asset from the content folder, so a mistake in the shipped defaults fails here.
  auto shipped = GameRemoteConfig::Load(std::filesystem::path(NF_CONTENT_DIR) /
                                        game::remote_config::kGameRemoteAsset);
  EXPECT_TRUE(shipped->RewardedPlacements.HasPlacement("restart_screen"));
  EXPECT_TRUE(shipped->rewardedEnabled);

  const auto file = std::filesystem::temp_directory_path() /
                    ("nf-remote-asset-" + std::to_string(::getpid()) + ".json");
  for (const auto& [text, line] : std::vector<std::pair<std::string, int>>{
           {"{\n  \"interEnabled\": true,\n  \"bannerPlacements\": \"[oops\"\n}", 3},
           {"{\n  \"interEnabeld\": true\n}", 2},
           {"{\n  \"minimalAppVersion\": \"one\"\n}", 2},
           {"{\n  \"interTimeoutAfterInter\": \"60\"\n}", 2}}) {
    // The temporary stream is closed when the statement ends, so the whole text is on disk before
    // Load opens the file.
    std::ofstream(file) << text;
    try {
      GameRemoteConfig::Load(file);
      // Reached when Load accepts a bad text; without it such a case would pass unnoticed.
      ADD_FAILURE() << text;
    } catch (const engine::content::ContentError& e) {
      EXPECT_EQ(e.Line(), line) << e.what();
      // The message has to name the file as well, so that a reader can tell which asset is wrong.
      EXPECT_NE(std::string(e.what()).find(file.filename().string()), std::string::npos);
    }
  }
  // The cases write over one file, so a single removal at the end is enough.
  std::filesystem::remove(file);
}

}  // namespace
