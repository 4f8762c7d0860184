#pragma once

#include <string>

namespace game::remote_config {

struct HttpGetResult {
  bool ok = false;    // a 2xx answer was read in full
  long status = 0;    // the HTTP status, 0 when no answer came
  std::string body;   // the answer (ok) or nothing
  std::string error;  // why it failed
};

// One blocking GET of an http or https address (no other scheme; peers are verified; at most
// 3 redirects and `limitBytes` of body). Safe on any thread. Not in the web build, which has no
// threads to block: it fetches through the browser (analytics/browser_fetch.h).
HttpGetResult HttpGet(const std::string& url, long timeoutSeconds, std::size_t limitBytes);

}  // namespace game::remote_config
