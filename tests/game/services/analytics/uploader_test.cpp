/*
 * Exercises the uploader that queues events and posts them in batches, against a real HTTP server
 * on the loopback interface. A test scripts the server's status codes or holds its answers back,
 * then looks at the accepted events, the request count and what the uploader still has pending.
 * The restart tests run two uploaders in turn over one outbox file: the first is destroyed before
 * the second is made, and what it left unsent must arrive through the second. The server handles
 * requests on other threads, so its state sits behind one mutex.
 */
#include "game/services/analytics/event_uploader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

namespace game::analytics {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A loopback events server whose answers the test chooses.
class EventsServer {
 public:
  EventsServer() {
    server_.Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      // Counted before the hold, so a test can see that a request has arrived while its answer is
      // still kept back.
      ++requests_;
      // Waiting gives up the mutex, so Requests, Hold and Release still work while an answer is
      // held.
      hold_.wait(lock, [this] { return !holding_; });
      // Scripted statuses are used up from the front; once they are gone, each request gets 200.
      const int status = answers_.empty() ? 200 : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      // A batch is recorded when it is accepted. One answered with 500 or 413 raises the request
      // count but leaves no events behind.
      if (status == 200) {
        const auto body = nlohmann::json::parse(request.body);
        EXPECT_EQ(body.value("api_key", ""), "key");
        for (const auto& e : body["events"]) events_.push_back(e);
      }
      response.status = status;
      response.set_content("{}", "application/json");
      changed_.notify_all();
    });
    // Bound before the thread starts, so the port is known to Url as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~EventsServer() {
    // Must come before the stop and join: a handler still waiting on the hold would keep the
    // server thread from ending.
    Release();
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
  void Answer(std::vector<int> statuses) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(statuses);
  }
  void Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    hold_.notify_all();
  }
  // Gives up after 20 seconds and returns what has arrived, which may be fewer than asked for, so
  // callers check the result. The copy is made under the lock.
  std::vector<nlohmann::json> WaitForEvents(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 20s, [&] { return events_.size() >= count; });
    return events_;
  }
  int Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards the hold flag, the scripted answers, the events and the request count, which the
  // handler shares with the test thread.
  std::mutex mutex_;
  std::condition_variable hold_, changed_;
  bool holding_ = false;
  std::vector<int> answers_;
  std::vector<nlohmann::json> events_;
  int requests_ = 0;
};

EventUploader::Options Options(const std::string& url, const fs::path& outbox = {}) {
  EventUploader::Options o;
  o.endpoint = url;
  o.apiKey = "key";
  o.deviceId = "device";
  o.outbox = outbox;
  // Short waits let several retries fit into a test: the first is 20 ms, and growth ends at 100
  // ms.
  o.firstBackoffSeconds = 0.02;
  o.maxBackoffSeconds = 0.1;
  o.timeoutMs = 2000;
  return o;
}

std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.value("event_type", ""));
  return names;
}

TEST(EventUploader, SendsInOrderWithTheirPropertiesAndRetriesAfterServerErrors) {
  EventsServer server;
  server.Answer({500, 429});  // the first two attempts fail, the third is taken
  EventUploader uploader(Options(server.Url()));
  for (int i = 0; i < 5; ++i) {
    uploader.Enqueue("e" + std::to_string(i),
                     ParameterMap{{"event_timestamp", std::int64_t{1000 + i}}}, 1000 + i);
  }
  const auto events = server.WaitForEvents(5);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(Names(events), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4"}));
  // Event i carries 1000 + i, so the third one, with i = 2, must hold 1002.
  EXPECT_EQ(events[2]["event_properties"]["event_timestamp"], 1002);
  EXPECT_EQ(events[2]["device_id"], "device");
  std::set<std::string> ids;
  for (const auto& e : events) ids.insert(e["insert_id"].get<std::string>());
  EXPECT_EQ(ids.size(), 5u);
  // Two refused attempts and one accepted make three. There may be more, because timing decides
  // how the five events are split into batches.
  EXPECT_GE(server.Requests(), 3);
  // The server wakes the test before its answer has gone back, so the uploader may need a moment
  // longer to count the events as sent.
  EXPECT_TRUE(uploader.WaitUntilSent(5s));
}

TEST(EventUploader, AServerThatIsDownThenUpLosesNothingAndDuplicatesNothing) {
  const fs::path outbox = fs::temp_directory_path() / ("nf-outbox-" + std::to_string(::getpid()));
  fs::remove(outbox);
  int port = 0;
  {
    httplib::Server probe;  // a free port with nobody listening on it
    port = probe.bind_to_any_port("127.0.0.1");
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/events";
  {
    EventUploader offline(Options(url, outbox));
    for (int i = 0; i < 3; ++i) offline.Enqueue("offline" + std::to_string(i), {}, i);
    std::this_thread::sleep_for(100ms);  // a few failed attempts
    // Failed attempts take nothing out of the queue, so all three events are still pending.
    EXPECT_EQ(offline.Pending(), 3u);
  }
  // The next run finds them in the outbox and sends them once the server is there.
  EventsServer server;
  EventUploader online(Options(server.Url(), outbox));
  // Queued after the three events from the outbox, so it has to arrive last.
  online.Enqueue("online", {}, 9);
  const auto events = server.WaitForEvents(4);
  EXPECT_TRUE(online.WaitUntilSent(5s));
  EXPECT_EQ(Names(server.WaitForEvents(4)),
            (std::vector<std::string>{"offline0", "offline1", "offline2", "online"}));
  fs::remove(outbox);
}

TEST(EventUploader, AKillMidUploadResendsTheBatchWithTheSameInsertIds) {
  const fs::path outbox =
      fs::temp_directory_path() / ("nf-outbox-kill-" + std::to_string(::getpid()));
  fs::remove(outbox);
  EventsServer server;
  std::string firstId;
  {
    auto options = Options(server.Url(), outbox);
    options.timeoutMs = 300;  // the held answer never comes in time
    server.Hold();
    EventUploader uploader(options);
    uploader.Enqueue("paid", {}, 1);
    // Waits until "paid" is on its way alone; the hundred events queued next cannot join that
    // request.
    for (int i = 0; i < 2000 && server.Requests() == 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(server.Requests(), 1) << "the upload is under way";
    // Tracking goes on while an upload hangs.
    for (int i = 0; i < 100; ++i) uploader.Enqueue("more", {}, 2);
    // The event in flight still counts as pending until it is answered: 1 + 100 = 101.
    EXPECT_EQ(uploader.Pending(), 101u);
  }  // the run ends with the upload unanswered
  // The held handler now goes on and may record "paid", although its sender is gone. The restarted
  // uploader sends it again, so the total can exceed 101 while the distinct insert ids cannot.
  server.Release();
  EventUploader restarted(Options(server.Url(), outbox));
  EXPECT_TRUE(restarted.WaitUntilSent(10s));
  const auto events = server.WaitForEvents(101);
  std::set<std::string> distinct;
  for (const auto& e : events) distinct.insert(e["insert_id"].get<std::string>());
  EXPECT_EQ(distinct.size(), 101u) << "every event arrived, copies share their insert id";
  EXPECT_GE(events.size(), 101u);
  fs::remove(outbox);
}

TEST(EventUploader, TheOutboxIsBoundedAndNothingIsSentWithoutAnEndpoint) {
  EventsServer server;
  // The server's address is not passed on; the server is there to show that no request reaches it.
  auto options = Options("");
  options.maxEvents = 10;
  EventUploader quiet(options);
  for (int i = 0; i < 25; ++i) quiet.Enqueue("e" + std::to_string(i), {}, i);
  std::this_thread::sleep_for(50ms);
  // 25 events against a limit of 10 leave 10. The check covers the count, not which ones stay.
  EXPECT_EQ(quiet.Pending(), 10u);
  EXPECT_EQ(quiet.Uploads(), 0u);
  EXPECT_EQ(server.Requests(), 0);
}

TEST(EventUploader, ATooLargeBatchIsHalvedAndARefusedOneIsDroppedForGood) {
  const fs::path outbox =
      fs::temp_directory_path() / ("nf-outbox-split-" + std::to_string(::getpid()));
  fs::remove(outbox);
  {
    EventUploader quiet(Options("", outbox));  // no endpoint: the four wait in the outbox
    for (int i = 0; i < 4; ++i) quiet.Enqueue("e" + std::to_string(i), {}, i);
  }
  EventsServer server;
  // Traced: e0 to e3 get 413 and are split; e0 and e1 get 400 and are dropped; e2 and e3 get the
  // default 200. That makes three requests and one successful upload.
  server.Answer({413, 400});  // all four are too many; then e0 and e1 are refused
  EventUploader uploader(Options(server.Url(), outbox));
  // True even though two events never arrived, because a refused batch stops counting as pending.
  EXPECT_TRUE(uploader.WaitUntilSent(5s));
  EXPECT_EQ(Names(server.WaitForEvents(2)), (std::vector<std::string>{"e2", "e3"}));
  EXPECT_EQ(server.Requests(), 3);
  EXPECT_EQ(uploader.Uploads(), 1u);
  fs::remove(outbox);
}

}  // namespace
}  // namespace game::analytics
