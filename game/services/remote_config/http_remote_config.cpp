/*
 * Holds a JSON object of remote values, loaded from a local file at construction, replaced as a
 * whole by a successful fetch and converted to the asked field type on each read. A fetch waits
 * for the readiness signal, continues on the scheduler context of its caller, GETs the address and
 * parses the answer before storing it. A failed GET or parse leaves the earlier values in place.
 * Because the object may be destroyed during a wait, the waiting steps keep a weak reference to
 * life_ and test it before they go on.
 */
#include "game/services/remote_config/http_remote_config.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>

#include "engine/async/scheduler.h"
#include "engine/async/worker_pool.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/services/analytics/browser_fetch.h"
#include "game/services/remote_config/http_get.h"

namespace game::remote_config {

namespace {

// The whole text must be one decimal integer that fits T. from_chars skips no blanks and takes no
// '+', and the check of ptr refuses trailing characters: "42" gives 42, while "42 ", "4.2" and an
// empty text give nothing.
template <class T>
std::optional<T> ParseInteger(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// A decimal number and nothing else: an optional '-', digits with a point and an exponent as
// usual; no blanks, no '+', no hexadecimal form (what from_chars reads, which the web build's
// library lacks for floating point).
std::optional<double> ParseDouble(const std::string& text) {
  // strtod accepts leading blanks, a '+' and hexadecimal, so these forms are refused before it
  // runs.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      text.front() == '+' || text.find_first_of("xX") != std::string::npos) {
    return std::nullopt;
  }
  // strtod sets errno on a range error but does not clear it, so an old value would look like a
  // failure here.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // "1.5a" stops short of the end, "1e999" sets ERANGE, and "inf" or "nan" parses in full but is
  // not finite.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Takes JSON integers and texts that hold one. A JSON number with a fraction part, even 3.0, gives
// nothing rather than being rounded.
std::optional<std::int64_t> AsInt64(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    // An unsigned value above the signed maximum, such as 9223372036854775808, would turn negative
    // in the conversion.
    if (v.is_number_unsigned() &&
        v.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return v.get<std::int64_t>();
  }
  if (v.is_string()) return ParseInteger<std::int64_t>(v.get<std::string>());
  return std::nullopt;
}

// Unlike AsInt64 this takes JSON numbers of both kinds, so 3 and 2.5 are read alike.
std::optional<double> AsDouble(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return ParseDouble(v.get<std::string>());
  return std::nullopt;
}

#ifdef __EMSCRIPTEN__
// The browser's fetch instead of a blocking GET on a worker (the web build has no threads); the
// answer arrives on the main thread as the worker's would.
engine::async::Task<HttpGetResult> StartGet(std::string url, long timeout) {
  // The callback holds a copy of the source, so the task can be completed after this function has
  // returned.
  engine::async::CompletionSource<HttpGetResult> source;
  if (url.empty()) {
    HttpGetResult none;
    none.error = "no address is set";
    source.TrySetResult(std::move(none));
    return source.GetTask();
  }
  analytics::FetchRequest request;
  request.url = std::move(url);
  // Seconds to milliseconds: 10 becomes 10000.
  request.timeoutMs = timeout * 1000;
  request.limitBytes = HttpRemoteConfig::kMaxDocumentBytes;
  analytics::BrowserFetch(std::move(request), [source](analytics::FetchAnswer answer) mutable {
    HttpGetResult result;
    result.status = answer.status;
    if (!answer.error.empty()) {
      result.error = answer.error;
    } else if (answer.status < 200 || answer.status >= 300) {
      result.error = "HTTP status " + std::to_string(answer.status);
    } else {
      result.ok = true;
      result.body = std::move(answer.body);
    }
    source.TrySetResult(std::move(result));
  });
  return source.GetTask();
}
#else
// The address moves into the closure, so the worker does not depend on the caller's string.
engine::async::Task<HttpGetResult> StartGet(std::string url, long timeout) {
  return engine::async::RunOnWorker([url = std::move(url), timeout] {
    return HttpGet(url, timeout, HttpRemoteConfig::kMaxDocumentBytes);
  });
}
#endif

// Runs the handler once, on the main thread, whichever thread readiness arrives on.
struct PendingFetch {
  // Set by the first readiness signal; later signals see true and do nothing.
  std::atomic<bool> fired{false};
  std::mutex mutex;
  // Empty until subscribe has returned, and again after the handler is removed.
  std::optional<std::uint64_t> id;
};

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(RemoteConfigReadiness readiness, RemoteConfigSettings settings,
                                   std::filesystem::path activatedFile)
    : readiness_(std::move(readiness)),
      settings_(std::move(settings)),
      activatedFile_(std::move(activatedFile)) {
  LoadActivated();
}

// Releasing life_ is how a waiting fetch learns that the object is gone.
HttpRemoteConfig::~HttpRemoteConfig() = default;

// On a missing, unreadable or damaged file current_ stays the empty object, so lookups answer
// absent.
void HttpRemoteConfig::LoadActivated() {
  if (activatedFile_.empty()) return;
  engine::files::RemoveStaleTemporaries(activatedFile_);
  const auto read = engine::files::ReadFile(activatedFile_, engine::files::kRecordLimit);
  if (read.status == engine::files::ReadResult::Status::Missing) return;
  if (!read.Ok()) {
    engine::log::Warning("Remote values kept in {} cannot be read ({}); built-in values hold",
                         activatedFile_.string(), read.error);
    return;
  }
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json document = nlohmann::json::parse(read.bytes, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    engine::log::Warning("Remote values kept in {} are damaged; built-in values hold",
                         activatedFile_.string());
    return;
  }
  current_ = std::move(document);
}

// The returned task completes with TryFetch's result. Even with no gate the fetch is posted rather
// than run inside this call.
engine::async::Task<bool> HttpRemoteConfig::FetchFromServerAsync() {
  engine::async::CompletionSource<bool> result;
  // Shared because the handler and the step it posts can outlive this call.
  auto pending = std::make_shared<PendingFetch>();
  const engine::async::SyncContext context = engine::async::Scheduler::Current().Context();
  const std::weak_ptr<char> life = life_;
  auto onReady = [this, result, pending, context, life]() mutable {
    if (pending->fired.exchange(true)) return;
    // Readiness may arrive on another thread, so nothing of this object is touched until the
    // posted step runs on the caller's context.
    context.Post([this, result, pending, life]() mutable {
      if (life.expired()) return;
      {
        std::lock_guard lock(pending->mutex);
        if (pending->id) readiness_.unsubscribe(*pending->id);
        pending->id.reset();
      }
      // A lambda without captures: its arguments are copied into the coroutine frame, whereas
      // captures would die with the closure at the end of this statement while the coroutine still
      // waits.
      [](HttpRemoteConfig* self, engine::async::CompletionSource<bool> done,
         std::weak_ptr<char> alive) -> engine::async::Task<> {
        const bool ok = co_await self->TryFetch();
        if (!alive.expired()) done.TrySetResult(ok);
      }(this, result, life)
                                           .Forget();
    });
  };
  if (!readiness_.subscribe) {
    onReady();
  } else {
    const std::uint64_t id = readiness_.subscribe(onReady);
    std::lock_guard lock(pending->mutex);
    // When the handler ran at once its removal is already queued behind this.
    pending->id = id;
  }
  return result.GetTask();
}

// Makes one attempt and answers whether new values became current. The count rises even when no
// address is set, and that case is logged once per object.
engine::async::Task<bool> HttpRemoteConfig::TryFetch() {
  ++fetches_;
  if (settings_.url.empty()) {
    if (!warnedNoUrl_)
      engine::log::Info("No remote configuration address is set; built-in values hold");
    warnedNoUrl_ = true;
    co_return false;
  }
  // Taken before the wait, because life_ itself cannot be read once the object is gone.
  std::weak_ptr<char> life = life_;
  auto get = StartGet(settings_.url, settings_.timeoutSeconds);
  HttpGetResult answer = co_await get;
  // This must come before any member is used after the wait.
  if (life.expired()) co_return false;
  if (!answer.ok) {
    engine::log::Warning("Remote configuration fetch failed: {}", answer.error);
    co_return false;
  }
  nlohmann::json document = nlohmann::json::parse(answer.body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    engine::log::Warning("Remote configuration fetch failed: the answer is not a JSON object");
    co_return false;
  }
  // Written before the move below, which empties the document. The error code form keeps
  // create_directories from throwing on a file system error.
  if (!activatedFile_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(activatedFile_.parent_path(), ec);
    if (auto error = engine::files::WriteAtomically(activatedFile_, document.dump(2))) {
      engine::log::Warning("Fetched remote values cannot be kept in {}: {}",
                           activatedFile_.string(), *error);
    }
  }
  // Replaces, does not merge: after {"a":1} and then {"b":2}, the key a is no longer held.
  current_ = std::move(document);
  engine::log::Info("Remote configuration fetched and activated");
  co_return true;
}

// True for a key that is held even if its value, such as null, converts to nothing.
bool HttpRemoteConfig::HasKey(const std::string& key) {
  return current_.contains(key);
}

RemoteValue HttpRemoteConfig::GetValue(const std::string& key, RemoteFieldType type) {
  const auto it = current_.find(key);
  if (it == current_.end()) return {};
  return Convert(*it, type);
}

// Each type either yields a value of exactly that alternative or the empty variant; nothing is
// clamped or rounded to an integer.
RemoteValue HttpRemoteConfig::Convert(const nlohmann::json& v, RemoteFieldType type) {
  switch (type) {
    case RemoteFieldType::Text:
      if (v.is_string()) return v.get<std::string>();
      if (v.is_null()) return {};
      // Other JSON is handed over as its own text, so a nested object {"a":1} can fill a text
      // field that holds JSON.
      return v.dump();
    case RemoteFieldType::Int32: {
      const auto value = AsInt64(v);
      // 3000000000 fits 64 bits but not 32, so it is absent here instead of wrapping.
      if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
          *value > std::numeric_limits<std::int32_t>::max()) {
        return {};
      }
      return static_cast<std::int32_t>(*value);
    }
    case RemoteFieldType::Int64:
      if (const auto value = AsInt64(v)) return *value;
      return {};
    case RemoteFieldType::Float:
      // A double such as 1e39 lies beyond float's range, where the cast would be undefined.
      if (const auto value = AsDouble(v);
          value && std::abs(*value) <= std::numeric_limits<float>::max()) {
        return static_cast<float>(*value);
      }
      return {};
    case RemoteFieldType::Double:
      if (const auto value = AsDouble(v)) return *value;
      return {};
    case RemoteFieldType::Bool:
      if (v.is_boolean()) return v.get<bool>();
      // The match is exact: "True", "1" and the number 1 are all absent.
      if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "true") return true;
        if (s == "false") return false;
      }
      return {};
  }
  return {};
}

}  // namespace game::remote_config
