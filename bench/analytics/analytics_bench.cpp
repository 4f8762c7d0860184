// Cost of one tracked event on the main thread with the five networks as the game composes
// them (the HTTP client queues for its worker; the stand-ins record in memory only).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/async/scheduler.h"
#include "engine/core/event.h"
#include "engine/scene/engine.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/event_buffer.h"
#include "game/services/analytics/firebase_service.h"
#include "game/services/analytics/networks.h"

namespace {

using namespace game::analytics;

void BM_TrackWithFiveNetworks(benchmark::State& state) {
  engine::Engine engine;
  engine::async::Scheduler::Attach(engine);
  engine.Settings().SetString(AnalyticsSettings::kEventsUrl, "");
  AmplitudeAnalyticsNetwork events(engine.Settings(), {});
  AppMetricaAnalyticsNetwork metrics(std::make_shared<EventRecorder>());
  AppsFlyerAnalyticsNetwork attribution(engine.Settings(), {});
  EventBuffer fbBuffer, fireBuffer;
  EventFlusher flusher;
  engine::Event<bool> pause;
  FacebookAnalyticsNetwork social(fbBuffer, flusher, pause, engine, {},
                                  std::make_shared<EventRecorder>());
  FirebaseService readiness(engine, {}, std::make_shared<EventRecorder>());
  readiness.SetIsFirebaseInitialized(true);
  FirebaseAnalyticsNetwork gated(fireBuffer, readiness, flusher, engine);
  CommonParametersProvider provider;
  AnalyticsService service({&events, &metrics, &attribution, &social, &gated}, provider);
  service.Init();
  for (auto _ : state) {
    service.Track("ad-rewarded_show", MakeParameters({{"placement", "restart"}}));
  }
  social.Dispose();
}
BENCHMARK(BM_TrackWithFiveNetworks);

}  // namespace

BENCHMARK_MAIN();
