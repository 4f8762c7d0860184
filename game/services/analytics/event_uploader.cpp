/*
 * Queues analytics events, mirrors them to a file and uploads them in batches. Enqueue appends to
 * the outbox and marks it dirty; the sender, either Run on a worker thread or Step on the web's
 * main thread, first writes a dirty outbox to disk, then posts the oldest events and lets Settle
 * remove them or adjust the pace. Events stay in the outbox while their upload runs, so their
 * insert ids tie an answer back to them. On the desktop the mutex guards the outbox and flags, and
 * is released during file and network work.
 */
#include "game/services/analytics/event_uploader.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>

#include "game/services/analytics/browser_fetch.h"
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <chrono>
#include <random>

#include <fmt/format.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/services/analytics/sdk_stand_ins.h"

namespace game::analytics {

namespace {

#ifndef __EMSCRIPTEN__
// The function-local static runs the global set-up once, even if several uploaders are constructed
// on different threads.
void InitCurlOnce() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

// Claims the whole block as consumed; a smaller number would make curl fail the transfer, and
// without a callback curl prints the body to stdout.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}
#endif

nlohmann::json ToJson(const ParamValue& value) {
  return nlohmann::json::parse(ToJsonText(value), nullptr, false);
}

}  // namespace

#ifndef __EMSCRIPTEN__
EventUploader::EventUploader(Options options) : options_(std::move(options)) {
  InitCurlOnce();
  std::random_device device;
  salt_ = (std::uint64_t{device()} << 32) ^ device();
  // Runs before the worker exists, so it needs no lock.
  Load();
  worker_ = std::thread([this] { Run(); });
}

EventUploader::~EventUploader() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the worker can't miss it between testing its condition and going to
    // sleep. The join then lets it write any unsaved changes, and may wait for a running upload to
    // end.
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}
#endif

// With salt 0x1a the first id is "000000000000001a-00000001". The random salt keeps ids of this
// run apart from those loaded from an earlier one. The caller holds the lock, which guards the
// counter.
std::string EventUploader::NewInsertId() {
  return fmt::format("{:016x}-{:08x}", salt_, ++counter_);
}

void EventUploader::Enqueue(const std::string& eventName, const ParameterMap& parameters,
                            std::int64_t timeMs) {
  nlohmann::json event;
  event["event_type"] = eventName;
  event["device_id"] = options_.deviceId;
  event["time"] = timeMs;
  // Made an object at once, so an event without parameters sends {} and not null.
  auto& properties = event["event_properties"] = nlohmann::json::object();
  for (const auto& [key, value] : parameters.Entries()) properties[key] = ToJson(value);
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    // Numbered under the same lock as the append, so ids follow the queue order.
    event["insert_id"] = NewInsertId();
    outbox_.push_back(std::move(event));
    if (outbox_.size() > options_.maxEvents) {
      // Usually 1, but Load doesn't apply the bound: with 1200 loaded events and a limit of 1000,
      // the next event drops 201.
      const std::size_t dropped = outbox_.size() - options_.maxEvents;
      outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<long>(dropped));
      engine::log::Warning("Analytics outbox full: {} oldest event(s) dropped", dropped);
    }
    wake = !dirty_;  // the worker waits for the first change only; it batches the rest
    dirty_ = true;
  }
  if (wake) wake_.notify_all();
#ifdef __EMSCRIPTEN__
  Step();
#endif
}

std::size_t EventUploader::Pending() const {
  std::lock_guard lock(mutex_);
  return outbox_.size();
}

std::size_t EventUploader::Uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

#ifndef __EMSCRIPTEN__
// Shares its condition variable with the worker, so a wake may be meant for the other side; the
// predicate sorts that out. Returns false if events remain at the time-out.
bool EventUploader::WaitUntilSent(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, timeout, [this] { return outbox_.empty(); });
}
#endif

void EventUploader::Load() {
  if (options_.outbox.empty()) return;
  engine::files::RemoveStaleTemporaries(options_.outbox);
  const auto read = engine::files::ReadFile(options_.outbox, engine::files::kRecordLimit);
  // Normal on a first run, so it isn't logged.
  if (read.status == engine::files::ReadResult::Status::Missing) return;
  if (!read.Ok()) {
    engine::log::Warning("Analytics outbox {} not read: {}", options_.outbox.string(), read.error);
    return;
  }
  // Parsing with exceptions off turns broken text into a discarded value, which fails the array
  // test below.
  const auto events = nlohmann::json::parse(read.bytes, nullptr, false);
  if (!events.is_array()) {
    engine::log::Warning("Analytics outbox {} is damaged; starting empty",
                         options_.outbox.string());
    return;
  }
  for (const auto& e : events) {
    // Entries without an id are skipped because Settle could not match them to an answer.
    if (e.is_object() && e.contains("insert_id")) outbox_.push_back(e);
  }
}

void EventUploader::Persist(const std::deque<nlohmann::json>& events) const {
  if (options_.outbox.empty()) return;
  nlohmann::json array = nlohmann::json::array();
  for (const auto& e : events) array.push_back(e);
  // Invalid UTF-8 in an event is replaced; the default handler would throw here. An empty outbox
  // is written as [], so that sent events don't return on the next run.
  const std::string text = array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (auto error = engine::files::WriteAtomically(options_.outbox, text,
                                                  engine::files::FolderFlush::Later)) {
    engine::log::Warning("Analytics outbox not written: {}", *error);
  }
}

// Copies and removes nothing: with a limit of 50 and 120 events waiting, the oldest 50 are posted
// and all 120 stay. On the desktop the caller holds the lock.
EventUploader::Batch EventUploader::NextBatch(std::size_t limit) const {
  const std::size_t count = std::min(limit, outbox_.size());
  nlohmann::json body;
  body["api_key"] = options_.apiKey;
  auto& events = body["events"] = nlohmann::json::array();
  Batch batch;
  for (std::size_t i = 0; i < count; ++i) {
    events.push_back(outbox_[i]);
    batch.ids.push_back(outbox_[i].value("insert_id", ""));
  }
  batch.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return batch;
}

// For example, 204 is accepted, 408, 429 and 503 are retried, and 301 or 400 is rejected. Status 0
// stands for no answer and is retried too.
EventUploader::Outcome EventUploader::OutcomeOf(long status) {
  if (status >= 200 && status < 300) return Outcome::Accepted;
  if (status == 413) return Outcome::TooLarge;
  if (status == 429 || status >= 500 || status == 408 || status == 0) return Outcome::Retry;
  return Outcome::Rejected;
}

// Called with the lock held on the desktop. `backoff` and `batchLimit` belong to the send loop and
// carry over to its next batch.
void EventUploader::Settle(Outcome outcome, long status, const Batch& batch, double& backoff,
                           std::size_t& batchLimit) {
  const std::size_t count = batch.ids.size();
  // Removes the posted events (still the oldest ones, unless the bound dropped some).
  auto removePosted = [&] {
    std::size_t removed = 0;
    // Comparing ids from the front keeps events that were not in this batch from being removed.
    while (removed < count && !outbox_.empty() &&
           outbox_.front().value("insert_id", "") == batch.ids[removed]) {
      outbox_.pop_front();
      ++removed;
    }
    // Has the file rewritten without the removed events before the next upload.
    dirty_ = true;
  };
  switch (outcome) {
    case Outcome::Accepted:
      removePosted();
      ++uploads_;
      backoff = 0.0;
      batchLimit = options_.batchSize;
      break;
    case Outcome::TooLarge:
      if (count == 1) {
        engine::log::Warning("Analytics event too large for the server: dropped");
        removePosted();
      }
      // Halves what was really posted, which may be less than the limit: 50, 25, 12, 6, 3, 1. The
      // reduced size lasts until a batch is accepted.
      batchLimit = std::max<std::size_t>(1, count / 2);
      break;
    case Outcome::Rejected:
      engine::log::Warning("Analytics upload refused (HTTP {}): {} event(s) dropped", status,
                           count);
      removePosted();
      break;
    case Outcome::Retry:
      // With the default options the steps are 0.5, 1, 2, 4, 8, 16, 32 and then 60 seconds.
      backoff = backoff == 0.0 ? options_.firstBackoffSeconds
                               : std::min(options_.maxBackoffSeconds, backoff * 2.0);
      break;
  }
}

#ifndef __EMSCRIPTEN__
EventUploader::Outcome EventUploader::Post(const std::string& body, long& status) const {
  status = 0;
  CURL* curl = curl_easy_init();
  if (!curl) return Outcome::Retry;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, options_.endpoint.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Curl doesn't copy the body, so the caller's string must live until the transfer ends.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
  // At most 5 seconds for connecting: a 10000 ms limit gives 5000, a 3000 ms limit stays 3000.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(options_.timeoutMs, 5000L));
  // Keeps curl from using signals for time-outs, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // A failed transfer is retried whatever was received.
  if (code != CURLE_OK) return Outcome::Retry;
  return OutcomeOf(status);
}

// Each pass does one thing, in this order of priority: save changes, stop, sleep while there is
// nothing to send, or upload. The lock is held throughout except while writing and posting.
void EventUploader::Run() {
  std::mt19937 jitter(static_cast<std::uint32_t>(salt_));
  double backoff = 0.0;
  std::size_t batchLimit = options_.batchSize;
  const bool canSend = !options_.endpoint.empty() && !options_.apiKey.empty();
  constexpr auto kPersistEvery = std::chrono::milliseconds(200);
  auto nextPersist = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  for (;;) {
    if (dirty_) {
      // Written at most every kPersistEvery, so a burst of events costs one write.
      const auto now = std::chrono::steady_clock::now();
      if (!stopping_ && now < nextPersist) {
        // Only stopping cuts this wait short; further events just join the same write.
        wake_.wait_until(lock, nextPersist, [this] { return stopping_; });
        continue;
      }
      // Cleared before the lock is released, so an event queued during the write sets it again and
      // gets a write of its own.
      dirty_ = false;
      nextPersist = now + kPersistEvery;
      if (!options_.outbox.empty()) {
        // A copy, so Enqueue can change the outbox while the file is written.
        const auto snapshot = outbox_;
        lock.unlock();
        Persist(snapshot);
        lock.lock();
      }
      continue;
    }
    // Tested after the dirty branch, so the last changes reach the file before the thread ends.
    if (stopping_) return;
    if (!canSend || outbox_.empty()) {
      wake_.wait(lock, [this] { return stopping_ || dirty_; });
      continue;
    }
    if (backoff > 0.0) {
      // Spreads the delay from half to one and a half times: a back-off of 2 seconds waits between
      // 1 and 3.
      const double wait = backoff * std::uniform_real_distribution<double>(0.5, 1.5)(jitter);
      wake_.wait_for(lock, std::chrono::duration<double>(wait), [this] { return stopping_; });
      if (stopping_) return;
    }
    const Batch batch = NextBatch(batchLimit);
    // The outbox may grow or lose its oldest events during the upload, which is why Settle
    // compares ids.
    lock.unlock();
    long status = 0;
    const Outcome outcome = Post(batch.body, status);
    lock.lock();
    Settle(outcome, status, batch, backoff, batchLimit);
    // Wakes callers of WaitUntilSent, which check whether the outbox is now empty.
    if (outcome == Outcome::Accepted) wake_.notify_all();
  }
}

#endif

#ifdef __EMSCRIPTEN__

EventUploader::EventUploader(Options options) : options_(std::move(options)) {
  std::random_device device;
  salt_ = (std::uint64_t{device()} << 32) ^ device();
  jitter_.seed(static_cast<std::uint32_t>(salt_));
  batchLimit_ = options_.batchSize;
  Load();
  nextPersist_ = Now();
  // Starts sending events left from an earlier run without waiting for a new one.
  Step();
}

// Clearing the shared flag makes a late answer return before it touches this object; the timer is
// cancelled because it holds a raw pointer to it.
EventUploader::~EventUploader() {
  stopping_ = true;
  *alive_ = false;
  if (timer_ != 0) emscripten_clear_timeout(timer_);
}

bool EventUploader::WaitUntilSent(std::chrono::milliseconds) const {
  return outbox_.empty();
}

// Seconds on the steady clock, so changes to the system time don't shift the deadlines.
double EventUploader::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Keeps a single timer, the earliest: one due in 0.1 s survives a request for 0.2 s, while one due
// in 30 s is replaced.
void EventUploader::WakeIn(double seconds) {
  const double due = Now() + seconds;
  if (timer_ != 0) {
    if (timerDue_ <= due) return;  // an earlier wake is set
    emscripten_clear_timeout(timer_);
  }
  timerDue_ = due;
  timer_ = emscripten_set_timeout(
      [](void* self) {
        auto* uploader = static_cast<EventUploader*>(self);
        // Cleared before Step, which may need to set a new timer.
        uploader->timer_ = 0;
        uploader->Step();
      },
      seconds * 1000.0, this);
}

// The turn of Run's loop that the worker would take next, without blocking: the outbox written
// at most every 200 ms, one upload in flight, back-off with jitter, 413 halving the batch.
void EventUploader::Step() {
  constexpr double kPersistEvery = 0.2;
  if (stopping_) return;
  const double now = Now();
  if (dirty_) {
    if (now < nextPersist_) {
      WakeIn(nextPersist_ - now);
      // Nothing is sent before the changes are saved, as in Run.
      return;
    }
    dirty_ = false;
    nextPersist_ = now + kPersistEvery;
    Persist(outbox_);
  }
  const bool canSend = !options_.endpoint.empty() && !options_.apiKey.empty();
  // No timer is needed here: an answer or the next Enqueue calls Step again.
  if (inFlight_ || !canSend || outbox_.empty()) return;
  if (now < nextSend_) {
    WakeIn(nextSend_ - now);
    return;
  }
  Batch batch = NextBatch(batchLimit_);
  FetchRequest request;
  request.method = "POST";
  request.url = options_.endpoint;
  request.body = batch.body;
  request.headers = {{"Content-Type", "application/json"}};
  request.timeoutMs = options_.timeoutMs;
  // Stays set until the callback runs, which BrowserFetch also posts for refused and failed
  // requests.
  inFlight_ = true;
  BrowserFetch(std::move(request), [this, alive = std::weak_ptr<bool>(alive_),
                                    batch = std::move(batch)](FetchAnswer answer) {
    const auto live = alive.lock();
    if (!live || !*live) return;
    inFlight_ = false;
    const long status = answer.status;
    // An error with a real status, such as an oversized answer to a 200, is judged by the status,
    // because the server did take the batch.
    const Outcome outcome =
        !answer.error.empty() && status == 0 ? Outcome::Retry : OutcomeOf(status);
    Settle(outcome, status, batch, backoff_, batchLimit_);
    // Without a back-off the time is 0, already past, so the next batch isn't held up by it.
    nextSend_ = backoff_ > 0.0
                    ? Now() + backoff_ * std::uniform_real_distribution<double>(0.5, 1.5)(jitter_)
                    : 0.0;
    Step();
  });
}

#endif

}  // namespace game::analytics
