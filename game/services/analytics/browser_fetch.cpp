/*
 * Recognises web addresses and, in the web build, runs one HTTP request through Emscripten's
 * asynchronous fetch. A heap-allocated Pending owns everything the running fetch points into; it
 * travels through the fetch's userData as a raw pointer until OnEnd takes it back. Each outcome,
 * including a refused address or a failed start, goes through Deliver, so the callback is always
 * posted and not called from inside BrowserFetch.
 */
#include "game/services/analytics/browser_fetch.h"

#include <cctype>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/async/scheduler.h"
#endif

namespace game::analytics {

bool IsWebAddress(const std::string& url) {
  std::string scheme;
  for (char c : url.substr(0, url.find(':')))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto rest = url.find(':') == std::string::npos ? std::string() : url.substr(url.find(':'));
  return (scheme == "http" || scheme == "https") && rest.rfind("://", 0) == 0 && rest.size() > 3;
}

#ifdef __EMSCRIPTEN__

namespace {

// What a request keeps until its answer: the texts the fetch points into, and where to go.
struct Pending {
  FetchRequest request;
  // Points into the strings of `request`, which must not change while the fetch runs.
  std::vector<const char*> headers;
  std::function<void(FetchAnswer)> done;
  engine::async::SyncContext main;
};

void Deliver(std::unique_ptr<Pending> pending, FetchAnswer answer) {
  pending->main.Post([done = std::move(pending->done), answer = std::move(answer)]() mutable {
    done(std::move(answer));
  });
}

void OnEnd(emscripten_fetch_t* fetch) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  FetchAnswer answer;
  answer.status = fetch->status;
  answer.statusText = fetch->statusText;
  // Tested first, so an oversized answer keeps its real status but has an error and no body.
  if (fetch->numBytes > pending->request.limitBytes) {
    answer.error = "the answer is too large";
  } else if (fetch->status == 0) {
    answer.error = "no answer (network error, time-out, or refused by the browser)";
  } else if (fetch->data != nullptr) {
    answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  }
  // Closing frees the fetch's data, so the status text and body are copied out before.
  emscripten_fetch_close(fetch);
  Deliver(std::move(pending), std::move(answer));
}

}  // namespace

void BrowserFetch(FetchRequest request, std::function<void(FetchAnswer)> done) {
  auto pending = std::make_unique<Pending>();
  pending->done = std::move(done);
  pending->main = engine::async::SyncContext::Current();
  if (!IsWebAddress(request.url)) {
    FetchAnswer refused;
    refused.error = "only http and https addresses are fetched";
    Deliver(std::move(pending), std::move(refused));
    return;
  }
  // Moved into place before any pointer is taken, since moving strings afterwards could leave the
  // pointers dangling.
  pending->request = std::move(request);
  for (const auto& [name, value] : pending->request.headers) {
    pending->headers.push_back(name.c_str());
    pending->headers.push_back(value.c_str());
  }
  // The fetch reads names and values in turn until this null.
  pending->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  // The init call zeroed the array, so leaving its last byte untouched keeps the method
  // terminated.
  std::strncpy(attr.requestMethod, pending->request.method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(pending->request.timeoutMs);
  attr.requestHeaders = pending->headers.data();
  if (!pending->request.body.empty()) {
    attr.requestData = pending->request.body.data();
    attr.requestDataSize = pending->request.body.size();
  }
  attr.onsuccess = OnEnd;
  attr.onerror = OnEnd;
  attr.userData = pending.get();
  const std::string url = pending->request.url;
  Pending* raw = pending.release();  // OnEnd takes it back
  // With no fetch started, OnEnd won't claim the Pending, so it is owned again here.
  if (emscripten_fetch(&attr, url.c_str()) == nullptr) {
    FetchAnswer failed;
    failed.error = "the browser's fetch could not start";
    Deliver(std::unique_ptr<Pending>(raw), std::move(failed));
  }
}

#endif

}  // namespace game::analytics
