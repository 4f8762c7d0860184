/*
 * Binds the remote configuration, its HTTP source and the app version services as shared instances
 * built by factories. The configuration's factory resolves the provider, and the provider's
 * factory gathers its settings, its readiness gate and the path of the kept values. The version
 * comparer in turn resolves the configuration, so asking for it brings in the whole chain.
 */
#include "game/services/remote_config/remote_config_installer.h"

#include "engine/di/container.h"
#include "engine/scene/engine.h"
#include "game/services/analytics/firebase_service.h"
#include "game/services/remote_config/app_version.h"
#include "game/services/remote_config/game_remote_config.h"

namespace game::remote_config {

namespace {

// The analytics back-end's readiness when it is composed; no gate otherwise.
RemoteConfigReadiness AnalyticsReadiness(engine::di::Container& c) {
  auto* service = c.TryResolve<analytics::FirebaseService>();
  // With both functions empty, HttpRemoteConfig finds no subscribe and fetches without waiting.
  if (service == nullptr) return {};
  // Both closures keep the bare service pointer, so the service must outlive the provider that
  // holds them.
  return {[service](std::function<void()> handler) {
            return service->OnInitialize(std::move(handler));
          },
          [service](std::uint64_t id) { service->RemoveOnInitialize(id); }};
}

}  // namespace

void RemoteConfigInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<GameRemoteConfig>().Shared().UseFactory([](engine::di::Container& c) {
    engine::Engine& engine = c.GetEngine();
    // The asset's values are loaded first, so the configuration has its defaults before Construct
    // connects it to the provider.
    auto config = GameRemoteConfig::Load(engine.GetResources().ContentFolder() / kGameRemoteAsset);
    config->Construct(c.Resolve<IRemoteConfigProvider>(), engine.GetNetwork());
    return config;
  });
  // Copied so that the factory does not refer back to this installer when it runs.
  auto makeReadiness = readiness;
  container.Bind<IRemoteConfigProvider>().Shared().UseFactory(
      [makeReadiness](engine::di::Container& c) -> std::shared_ptr<IRemoteConfigProvider> {
        engine::Engine& engine = c.GetEngine();
        RemoteConfigSettings settings;
        settings.url = engine.Settings().GetString(RemoteConfigSettings::kUrl);
        settings.timeoutSeconds =
            engine.Settings().GetInt(RemoteConfigSettings::kTimeoutSeconds, 10);
        // Zero or a negative setting falls back to the default; curl would read a time-out of 0 as
        // no limit.
        if (settings.timeoutSeconds <= 0) settings.timeoutSeconds = 10;
        return std::make_shared<HttpRemoteConfig>(
            makeReadiness ? makeReadiness(c) : AnalyticsReadiness(c), settings,
            engine.Data().Path() / kActivatedRemoteValuesFile);
      });
}

void AppVersionComparerInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<AppVersionComparerService>().Shared().UseFactory([](engine::di::Container& c) {
    return std::make_shared<AppVersionComparerService>(c.Resolve<GameRemoteConfig>(),
                                                       RunningAppVersion());
  });
}

void AppVersionSettingsInstaller::InstallBindings(engine::di::Container& container) {
  container.Bind<AppVersionComparerSettings>().Shared().UseFactory([](engine::di::Container& c) {
    auto settings = std::make_shared<AppVersionComparerSettings>();
    settings->AndroidStoreUrl =
        c.GetEngine().Settings().GetString(AppVersionComparerSettings::kAndroidStoreUrl);
    settings->IosStoreUrl =
        c.GetEngine().Settings().GetString(AppVersionComparerSettings::kIosStoreUrl);
    return settings;
  });
}

}  // namespace game::remote_config
