#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/services/analytics/parameters.h"

namespace game::analytics {

// Sends events over HTTP from a worker thread: batched JSON uploads
//   {"api_key": KEY, "events": [{"event_type", "device_id", "time", "event_properties",
//    "insert_id"}, ...]}
// POSTed to the endpoint. Events wait in an outbox in the data folder (written atomically by
// the worker, at most every 200 ms) until the server accepted them (2xx), so a crash or an
// offline run loses nothing (but the last 200 ms); after a kill mid-upload the batch is sent again
// and its insert ids let the server drop the copies. Network errors, time-outs, 429 and 5xx back
// off exponentially with jitter; 413 splits the batch (a single event too large is dropped with a
// warning), any other answer drops the batch with a warning. The outbox keeps at most maxEvents
// (the oldest go, with a warning). One upload is in flight at a time. An empty endpoint or key
// sends nothing and keeps the events. TLS peers are verified; the key is never logged.
// The web build has no threads: there the same loop runs a turn at a time on the main thread,
// woken by the browser's timers and the answers of its fetch, and WaitUntilSent cannot wait
// (it tells whether the outbox is empty).
class EventUploader {
 public:
  struct Options {
    std::string endpoint;
    std::string apiKey;
    std::string deviceId;
    std::filesystem::path outbox;  // empty: in memory only
    std::size_t maxEvents = 1000;
    std::size_t batchSize = 50;
    double firstBackoffSeconds = 0.5;
    double maxBackoffSeconds = 60.0;
    long timeoutMs = 10000;
  };

  explicit EventUploader(Options options);
  ~EventUploader();
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  // Thread-safe and quick: queues the event and wakes the worker.
  void Enqueue(const std::string& eventName, const ParameterMap& parameters, std::int64_t timeMs);

  // Events not yet accepted by the server.
  std::size_t Pending() const;
  // Accepted batches so far.
  std::size_t Uploads() const;
  // Waits until the outbox is empty or `timeout` passed (tests, shutdown).
  bool WaitUntilSent(std::chrono::milliseconds timeout) const;

 private:
  enum class Outcome { Accepted, Retry, TooLarge, Rejected };
  struct Batch {
    std::string body;              // the request's JSON
    std::vector<std::string> ids;  // insert ids of the posted events, oldest first
  };
  // The oldest `limit` events of the outbox as one request.
  Batch NextBatch(std::size_t limit) const;
  // What the server's HTTP status says of a request that reached it.
  static Outcome OutcomeOf(long status);
  // Drops what the server took or refused for good; sets the back-off and batch size.
  void Settle(Outcome outcome, long status, const Batch& batch, double& backoff,
              std::size_t& batchLimit);
  void Run();
  Outcome Post(const std::string& body, long& status) const;
  void Persist(const std::deque<nlohmann::json>& events) const;
  void Load();
  std::string NewInsertId();

  Options options_;
  mutable std::mutex mutex_;
  mutable std::condition_variable wake_;
  std::deque<nlohmann::json> outbox_;
  std::size_t uploads_ = 0;
  bool dirty_ = false;
  bool stopping_ = false;
  std::uint64_t counter_ = 0;
  std::uint64_t salt_ = 0;
  std::thread worker_;
#ifdef __EMSCRIPTEN__
  // One turn of Run's loop; it sets a timer or waits for an answer when it must wait.
  void Step();
  void WakeIn(double seconds);
  double Now() const;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers after the end see it
  long timer_ = 0;
  double timerDue_ = 0.0;
  bool inFlight_ = false;
  double backoff_ = 0.0;
  double nextPersist_ = 0.0;
  double nextSend_ = 0.0;
  std::size_t batchLimit_ = 0;
  std::mt19937 jitter_;
#endif
};

}  // namespace game::analytics
