/*
 * Performs one blocking HTTP GET with libcurl and reports the outcome in the returned result
 * instead of throwing for a failed transfer. The answer flows through the write callback into a
 * size-limited sink on the stack, and moves into the result once both the transfer and the status
 * check have passed.
 */
#include "game/services/remote_config/http_get.h"

// The web build fetches through the browser (StartGet in http_remote_config.cpp).
#ifndef __EMSCRIPTEN__

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace game::remote_config {

namespace {

struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
};

// A return smaller than the block makes curl abort the transfer, and tooLarge keeps the reason.
// With a limit of 1000 and 900 bytes held, a block of 200 is refused, while one of 100 still fits.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  if (sink->body.size() + bytes > sink->limit) {
    sink->tooLarge = true;
    return 0;
  }
  sink->body.append(data, bytes);
  return bytes;
}

}  // namespace

HttpGetResult HttpGet(const std::string& url, long timeoutSeconds, std::size_t limitBytes) {
  // curl's global set-up must run once before any handle is made, even when several threads make
  // their first request together.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpGetResult result;
  if (url.empty()) {
    result.error = "no address is set";
    return result;
  }
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    result.error = "the HTTP client could not start";
    return result;
  }
  Sink sink;
  sink.limit = limitBytes;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // The second list covers redirects, so a redirect cannot lead to another scheme.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  // This limit spans the whole transfer, connecting included, so the two time-outs do not add up.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
  // Keeps curl from using signals for time-outs, which would not suit a multi-threaded process.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  // Read before the error check so that a transfer cut off midway still reports the status it had
  // received.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  if (code != CURLE_OK) {
    result.error = sink.tooLarge ? "the answer is too large" : curl_easy_strerror(code);
    return result;
  }
  if (result.status < 200 || result.status >= 300) {
    result.error = "HTTP status " + std::to_string(result.status);
    return result;
  }
  result.ok = true;
  result.body = std::move(sink.body);
  return result;
}

}  // namespace game::remote_config

#endif
