/*
 * Sends the one-time install events and the ad events through the analytics service. TrackInstall
 * starts a coroutine that waits, reports the install if the saved data does not show it yet, and
 * then starts a second coroutine for the referrer event. The saved AnalyticsData decides whether
 * each install event is still due and is handed the sending as a callback.
 */
#include "game/services/analytics/game_analytics.h"

#include "engine/async/delay.h"
#include "game/persistence/save/data_container.h"
#include "game/services/analytics/analytics_data.h"
#include "game/services/analytics/install_referrer_bridge.h"
#include "game/services/analytics/networks.h"

namespace game::analytics {

GameAnalytics::GameAnalytics(IAnalyticsService& analyticsService,
                             persistence::DataContainer& dataContainer,
                             AppsFlyerAnalyticsNetwork& attribution)
    : analyticsService_(&analyticsService),
      dataContainer_(&dataContainer),
      attribution_(&attribution) {}

void GameAnalytics::Init() {
  analyticsService_->Init();
}

void GameAnalytics::TrackInstall() {
  InstallSequence().Forget();
}

engine::async::Task<> GameAnalytics::InstallSequence() {
  // The floating divisor keeps fractions of a second: 3000 gives 3.0 and 1500 gives 1.5, not 1.
  co_await engine::async::Delay(delayMs / 1000.0, engine::async::TimeKind::Unscaled);
  auto& data = dataContainer_->GetData<AnalyticsData>();
  if (!data.IsInstallTracked()) {
    data.TrackInstall([this] {
      analyticsService_->Track(
          Events::Install,
          MakeParameters({{Parameters::AppsflyerDeviceId, attribution_->GetAppsFlyerId()}}));
    });
  }
  // Outside the `if`, so a launch after the install was reported still tries for a referrer event
  // that is missing.
  InstallAso().Forget();
}

engine::async::Task<> GameAnalytics::InstallAso() {
  auto& data = dataContainer_->GetData<AnalyticsData>();
  if (data.IsInstallAsoTracked()) co_return;
  // Without a referrer text this wait does not end and the event stays due for the next launch.
  // `data` is a reference held across the wait, so the container must keep that object in place.
  const std::string details = co_await InstallReffererBridge::GetAttributionDetails();
  data.TrackInstallAso([&] {
    analyticsService_->Track(
        Events::InstallAso,
        MakeParameters({{Parameters::AppsflyerDeviceId, attribution_->GetAppsFlyerId()},
                        {Parameters::StoreAdJson, details}}));
  });
}

void GameAnalytics::TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                                     const ParametersPtr& additionalParameters) {
  auto parameters = MakeParameters({{Parameters::Placement, placement}});
  if (additionalParameters) {
    // An additional "placement" entry replaces the value set above but keeps its first position.
    for (const auto& [key, value] : additionalParameters->Entries()) parameters->Set(key, value);
  }
  analyticsService_->Track(eventName, parameters);
}

}  // namespace game::analytics
