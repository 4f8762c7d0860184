/*
 * Wires the ad classes into the dependency container as shared factories. Building AdsService
 * resolves the adapter, whose factory in turn resolves the simulated network, so one request
 * brings up the whole chain. The presenter and the analytics outlet are optional and looked up
 * when a factory runs: without a presenter the network gets a null one, and without a bound outlet
 * a fallback is made here.
 */
#include "game/services/ads/ads_installer.h"

#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/scene/engine.h"
#include "game/services/ads/ads_service.h"
#include "game/services/ads/mediation_ads_adapter.h"
#include "game/services/ads/simulated_mediation_network.h"
#include "game/services/analytics/game_analytics.h"
#include "game/services/analytics/parameters.h"

namespace game::ads {

namespace {

// Last fallback, used when neither an IAdAnalytics nor a GameAnalytics can be resolved.
class LoggedAdAnalytics final : public IAdAnalytics {
 public:
  void TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                        const AdParameters& additional) override {
    std::string extra;
    // Each pair brings its own leading space, so a single pair a=1 gives " a=1" and no pairs add
    // nothing after the placement.
    for (const auto& [key, value] : additional) extra += " " + key + "=" + value;
    engine::log::Info("Ad event {} placement={}{}", eventName, placement, extra);
  }
};

}  // namespace

void GameAdAnalytics::TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                                       const AdParameters& additional) {
  // Stays null when there are no extras, as for the interstitial show event, so a map is made only
  // when it has something to hold.
  analytics::ParametersPtr parameters;
  if (!additional.empty()) {
    parameters = analytics::MakeParameters();
    for (const auto& [key, value] : additional) parameters->Set(key, value);
  }
  gameAnalytics_->TrackAdAnalytics(eventName, placement, parameters);
}

void AdsInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<SimulatedMediationNetwork>().Shared().UseFactory([](engine::di::Container& c) {
    engine::Engine& engine = c.GetEngine();
    std::shared_ptr<IAdPresenter> presenter;
    if (IAdPresenter* p = c.TryResolve<IAdPresenter>()) {
      // The deleter does nothing because the network only borrows the presenter. The presenter
      // must outlive the network, whose destructor may still call it.
      presenter = std::shared_ptr<IAdPresenter>(p, [](IAdPresenter*) {});
    }
    return std::make_shared<SimulatedMediationNetwork>(
        engine, SimulatedNetworkSettings::FromSettings(engine.Settings()), presenter,
        engine.Headless());
  });
  container.Bind<IAdsAdapter>().Shared().UseFactory(
      [](engine::di::Container& c) -> std::shared_ptr<IAdsAdapter> {
        engine::Engine& engine = c.GetEngine();
        // The adapter keeps the address of the pause event, so the engine has to outlive the
        // adapter.
        return std::make_shared<MediationAdsAdapter>(
            c.Resolve<SimulatedMediationNetwork>(), engine.Settings().GetString(AdsKeys::kIosKey),
            engine.Settings().GetString(AdsKeys::kAndroidKey), engine.onPauseChanged);
      });
  container.Bind<AdsAvailableService>().Shared().UseFactory([](engine::di::Container& c) {
    return std::make_shared<AdsAvailableService>(c.Resolve<AdsService>(),
                                                 c.GetEngine().GetNetwork());
  });
  // The outlet made for the service lives as long as its binding.
  auto outlet = std::make_shared<std::shared_ptr<IAdAnalytics>>();
  container.BindSelfAndInterfaces<AdsService>().Shared().Eager().UseFactory(
      [outlet](engine::di::Container& c) {
        // AdsService stores only the outlet's address, so a fallback has to be kept alive in the
        // captured slot.
        IAdAnalytics* analytics = c.TryResolve<IAdAnalytics>();
        if (analytics == nullptr) {
          if (auto* game = c.TryResolve<analytics::GameAnalytics>()) {
            *outlet = std::make_shared<GameAdAnalytics>(*game);
          } else {
            *outlet = std::make_shared<LoggedAdAnalytics>();
          }
          analytics = outlet->get();
        }
        return std::make_shared<AdsService>(
            c.Resolve<IAdsAdapter>(), c.Resolve<remote_config::GameRemoteConfig>(), *analytics,
            c.GetEngine().GetNetwork(), c.GetEngine().GetClock());
      });
}

}  // namespace game::ads
