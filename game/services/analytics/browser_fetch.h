#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game::analytics {

// True for an http:// or https:// address (the scheme in any case), the only kinds the game's
// HTTP clients fetch.
bool IsWebAddress(const std::string& url);

struct FetchRequest {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  long timeoutMs = 10000;
  std::size_t limitBytes = std::size_t{1} << 20;
};

struct FetchAnswer {
  long status = 0;         // the HTTP status; 0 when no answer came
  std::string statusText;  // its description ("Not Found")
  std::string body;        // the answer (any status), unless it was too large
  std::string error;       // why no whole answer came; empty when one did
};

// The web build's HTTP client: one request through the browser's fetch. Only http and https
// addresses are fetched; the browser verifies TLS peers and follows redirects; an answer larger
// than limitBytes is an error. `done` runs once, on the main thread at its queue's next turn
// (where a worker's answer arrives on the desktop), and not at all once the engine has gone.
// Desktop builds use libcurl instead and do not define it.
void BrowserFetch(FetchRequest request, std::function<void(FetchAnswer)> done);

}  // namespace game::analytics
