#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/di/hooks.h"
#include "game/services/analytics/analytics.h"

namespace game::analytics {

// Milliseconds since 1970-01-01 00:00 UTC, truncated.
std::int64_t NowUnixWithMillis();

// The parameters every event carries: "event_timestamp", the time of tracking in ms (UTC).
class CommonParametersProvider {
 public:
  using Dependencies = engine::di::Types<>;
  // The clock is replaceable for tests.
  explicit CommonParametersProvider(std::function<std::int64_t()> now = NowUnixWithMillis)
      : now_(std::move(now)) {}
  ParameterMap GetCommonParameters(const std::string& eventName) const;

 private:
  std::function<std::int64_t()> now_;
};

// Fans events out to the networks, in registration order, with the common parameters merged
// into the caller's map (a key already there is overwritten).
class AnalyticsService final : public IAnalyticsService {
 public:
  AnalyticsService(std::vector<IAnalyticsNetwork*> networks,
                   CommonParametersProvider& commonParametersProvider)
      : networks_(std::move(networks)), commonParametersProvider_(&commonParametersProvider) {}

  // Initialises every network; one whose Init throws is logged and skipped.
  void Init() override;
  // An exception from a network ends the call: the networks after it get nothing.
  void Track(const std::string& eventName, ParametersPtr parameters) override;

  const std::vector<IAnalyticsNetwork*>& Networks() const { return networks_; }

 private:
  std::vector<IAnalyticsNetwork*> networks_;
  CommonParametersProvider* commonParametersProvider_;
};

}  // namespace game::analytics
