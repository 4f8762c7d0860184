#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"

namespace game::analytics {

struct GeoData {
  std::string country;
  std::string countryCode;
};

// The country of the player's address, from one HTTP GET of a JSON object ("country",
// "countryCode") at the address of the setting "analytics.geolocation.url", made at the first
// request (with a time-out) and kept. A status other than 200 fails with its description.
class GeolocationManager {
 public:
  GeolocationManager(std::string url, long timeoutMs = 5000)
      : url_(std::move(url)), timeoutMs_(timeoutMs) {}

  engine::async::Task<GeoData> GetIpGeoData();
  std::string Country() const { return data_ ? data_->country : "n/a"; }
  std::string CountryCode() const { return data_ ? data_->countryCode : "n/a"; }

 private:
  std::string url_;
  long timeoutMs_;
  std::optional<engine::async::Task<GeoData>> handler_;
  std::shared_ptr<std::optional<GeoData>> result_ = std::make_shared<std::optional<GeoData>>();
  const std::optional<GeoData>& data_ = *result_;
};

// One GET on the calling thread: the status code, its description and the body.
struct HttpAnswer {
  long status = 0;
  std::string reason;
  std::string body;
  std::string error;  // transport failure (no answer at all)
};
HttpAnswer HttpGet(const std::string& url, long timeoutMs);

}  // namespace game::analytics
