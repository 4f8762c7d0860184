#include "game/services/analytics/geolocation_manager.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/async/worker_pool.h"
#include "game/services/analytics/browser_fetch.h"

namespace game::analytics {

namespace {

#ifdef __EMSCRIPTEN__

// The browser's fetch (the web build has no threads to block); the answer arrives on the main
// thread as the worker's would.
engine::async::Task<HttpAnswer> GetAnswer(std::string url, long timeoutMs) {
  engine::async::CompletionSource<HttpAnswer> source;
  FetchRequest request;
  request.url = std::move(url);
  request.timeoutMs = timeoutMs;
  BrowserFetch(std::move(request), [source](FetchAnswer fetched) mutable {
    HttpAnswer answer;
    answer.status = fetched.status;
    answer.reason = std::move(fetched.statusText);
    answer.body = std::move(fetched.body);
    answer.error = std::move(fetched.error);
    source.TrySetResult(std::move(answer));
  });
  return source.GetTask();
}

}  // namespace

#else

engine::async::Task<HttpAnswer> GetAnswer(std::string url, long timeoutMs) {
  return engine::async::RunOnWorker([url, timeoutMs] { return HttpGet(url, timeoutMs); });
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  if (body->size() > (1u << 20)) return 0;  // a geolocation answer is small
  body->append(data, size * count);
  return size * count;
}

std::size_t Header(char* data, std::size_t size, std::size_t count, void* out) {
  const std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    // "HTTP/1.1 404 Not Found\r\n": the description after the code.
    const auto first = line.find(' ');
    const auto second = first == std::string::npos ? first : line.find(' ', first + 1);
    std::string reason = second == std::string::npos ? "" : line.substr(second + 1);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
    *static_cast<std::string*>(out) = reason;
  }
  return size * count;
}

}  // namespace

HttpAnswer HttpGet(const std::string& url, long timeoutMs) {
  HttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.error = "no HTTP client";
    return answer;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.reason);
  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  } else {
    answer.error = curl_easy_strerror(code);
  }
  curl_easy_cleanup(curl);
  return answer;
}

#endif

engine::async::Task<GeoData> GeolocationManager::GetIpGeoData() {
  if (handler_) return *handler_;
  auto flow = [](std::string url, long timeoutMs,
                 std::shared_ptr<std::optional<GeoData>> result) -> engine::async::Task<GeoData> {
    if (url.empty()) throw std::runtime_error("no geolocation address is set");
    const HttpAnswer answer = co_await GetAnswer(url, timeoutMs);
    if (!answer.error.empty()) throw std::runtime_error(answer.error);
    if (answer.status != 200) throw std::runtime_error(answer.reason);
    const auto json = nlohmann::json::parse(answer.body, nullptr, false);
    if (!json.is_object() || !json.contains("country") || !json["country"].is_string() ||
        !json.contains("countryCode") || !json["countryCode"].is_string())
      throw std::runtime_error(
          "the geolocation answer is not an object with country and countryCode");
    GeoData data{json["country"].get<std::string>(), json["countryCode"].get<std::string>()};
    *result = data;
    co_return data;
  };
  handler_ = flow(url_, timeoutMs_, result_);
  return *handler_;
}

}  // namespace game::analytics
