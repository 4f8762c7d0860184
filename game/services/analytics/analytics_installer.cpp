/*
 * Wires the analytics objects into the dependency container. Most bindings are factories that run
 * only when something is resolved, so what they ask for may be bound later, but before that first
 * resolve. The chain runs from the networks to the service that fans events out to them, and on to
 * GameAnalytics. The Firebase network also needs the FirebaseService that IntegrationInstaller
 * binds. The save registration at the end of AnalyticsInstaller is the exception: it resolves the
 * save container during installation.
 */
#include "game/services/analytics/analytics_installer.h"

#include "engine/core/settings_store.h"
#include "engine/di/container.h"
#include "engine/scene/engine.h"
#include "game/app/events/app_events_broadcaster.h"
#include "game/persistence/save/data_container.h"
#include "game/services/analytics/analytics_data.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/firebase_service.h"
#include "game/services/analytics/game_analytics.h"
#include "game/services/analytics/geolocation_manager.h"
#include "game/services/analytics/networks.h"

namespace game::analytics {

namespace {

using engine::di::Container;

// What the stand-in networks received, one JSON-lines file each in the data folder.
std::shared_ptr<EventRecorder> Recorder(Container& c, const char* name) {
  // The name becomes part of the file name: "firebase" gives analytics-firebase.jsonl. Two
  // recorders with the same name would share a file.
  return std::make_shared<EventRecorder>(c.GetEngine().Data().Path() /
                                         (std::string("analytics-") + name + ".jsonl"));
}

// Each network reads its settings under its own prefix, for example "analytics.facebook".
SdkBehaviour Behaviour(Container& c, const char* network) {
  return SdkBehaviour::FromSettings(c.GetEngine().Settings(), std::string("analytics.") + network);
}

}  // namespace

void IntegrationInstaller::InstallBindings(Container& container) {
  container.BindSelfAndInterfaces<FirebaseService>().Shared().Eager().UseFactory([](Container& c) {
    return std::make_shared<FirebaseService>(c.GetEngine(), Behaviour(c, "firebase"),
                                             Recorder(c, "firebase"));
  });
}

void GeolocationInstaller::InstallBindings(Container& container) {
  container.Bind<GeolocationManager>().Shared().UseFactory([](Container& c) {
    // The address is read when the manager is built, not when the binding is made.
    return std::make_shared<GeolocationManager>(
        c.GetEngine().Settings().GetString(AnalyticsSettings::kGeolocationUrl));
  });
}

void AnalyticsInstaller::InstallBindings(Container& container) {
  container.Bind<CommonParametersProvider>().Shared();
  // The order of these five bindings is the order in which the service initialises the networks
  // and hands them events. Each is bound as itself too, so it can also be resolved by its concrete
  // type.
  container.BindSelfAndInterfaces<AmplitudeAnalyticsNetwork, IAnalyticsNetwork>()
      .Shared()
      .UseFactory([](Container& c) {
        return std::make_shared<AmplitudeAnalyticsNetwork>(c.GetEngine().Settings(),
                                                           c.GetEngine().Data().Path());
      });
  container.BindSelfAndInterfaces<AppMetricaAnalyticsNetwork, IAnalyticsNetwork>()
      .Shared()
      .UseFactory([](Container& c) {
        return std::make_shared<AppMetricaAnalyticsNetwork>(Recorder(c, "appmetrica"));
      });
  container.BindSelfAndInterfaces<AppsFlyerAnalyticsNetwork, IAnalyticsNetwork>()
      .Shared()
      .UseFactory([](Container& c) {
        return std::make_shared<AppsFlyerAnalyticsNetwork>(c.GetEngine().Settings(),
                                                           Behaviour(c, "appsflyer"));
      });
  container.BindSelfAndInterfaces<FacebookAnalyticsNetwork, IAnalyticsNetwork>()
      .Shared()
      .UseFactory([](Container& c) {
        // The buffer is this network's own, so flushing it can't take events that the Firebase
        // network still holds.
        return std::make_shared<FacebookAnalyticsNetwork>(
            c.Resolve<EventBuffer>(), c.Resolve<EventFlusher>(),
            c.Resolve<app::AppEventsBroadcaster>().ApplicationPause, c.GetEngine(),
            Behaviour(c, "facebook"), Recorder(c, "facebook"));
      });
  container.BindSelfAndInterfaces<FirebaseAnalyticsNetwork, IAnalyticsNetwork>()
      .Shared()
      .UseFactory([](Container& c) {
        // Takes no recorder or behaviour of its own: both were given to the FirebaseService it
        // receives.
        return std::make_shared<FirebaseAnalyticsNetwork>(c.Resolve<EventBuffer>(),
                                                          c.Resolve<FirebaseService>(),
                                                          c.Resolve<EventFlusher>(), c.GetEngine());
      });
  container.BindInterfaces<AnalyticsService, IAnalyticsService>().Shared().UseFactory(
      [](Container& c) {
        // Resolving the service builds all the networks bound to the interface, and with them
        // whatever their factories resolve.
        return std::make_shared<AnalyticsService>(c.ResolveAll<IAnalyticsNetwork>(),
                                                  c.Resolve<CommonParametersProvider>());
      });
  container.Bind<GameAnalytics>().Shared().UseFactory([](Container& c) {
    // AppsFlyer is asked for by its concrete type. Because its binding is shared, this is the same
    // object the service drives.
    return std::make_shared<GameAnalytics>(c.Resolve<IAnalyticsService>(),
                                           c.Resolve<persistence::DataContainer>(),
                                           c.Resolve<AppsFlyerAnalyticsNetwork>());
  });
  container.Resolve<persistence::DataContainer>().RegisterSaveable(
      std::make_shared<AnalyticsData>());
}

}  // namespace game::analytics
