#pragma once

#include <cstdint>
#include <string>

#include "engine/async/task.h"
#include "game/services/analytics/analytics.h"

namespace game::persistence {
class DataContainer;
}

namespace game::analytics {

class AnalyticsData;
class AppsFlyerAnalyticsNetwork;

// The game's events: the one-time install events and the ad events.
class GameAnalytics {
 public:
  GameAnalytics(IAnalyticsService& analyticsService, persistence::DataContainer& dataContainer,
                AppsFlyerAnalyticsNetwork& attribution);

  void Init();
  // Starts the install sequence and returns at once: after delayMs, "bi_install" once per
  // installation; then, when the install-referrer text arrives, "bi_install_aso" once.
  void TrackInstall();
  // "placement" first, then the additional parameters in their order.
  void TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                        const ParametersPtr& additionalParameters = nullptr);

  std::int32_t delayMs = 3000;

 private:
  engine::async::Task<> InstallSequence();
  engine::async::Task<> InstallAso();

  IAnalyticsService* analyticsService_;
  persistence::DataContainer* dataContainer_;
  AppsFlyerAnalyticsNetwork* attribution_;
};

}  // namespace game::analytics
