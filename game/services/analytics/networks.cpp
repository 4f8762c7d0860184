/*
 * Delivers events to five networks that differ mainly in what they do before they are ready. One
 * keeps early events in its own list and replays them in Init, two put them in an EventBuffer and
 * flush it once initialised, one records at once, and one ignores events but supplies the device
 * id. The flusher is handed the network itself as the target, so both flushes check the ready flag
 * first. Delayed callbacks share an alive flag that the network's destructor clears.
 */
#include "game/services/analytics/networks.h"

#include <random>

#include <fmt/format.h>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/scene/engine.h"
#include "game/services/analytics/analytics_service.h"

namespace game::analytics {

AmplitudeAnalyticsNetwork::AmplitudeAnalyticsNetwork(engine::SettingsStore& settings,
                                                     std::filesystem::path dataFolder)
    : settings_(&settings), dataFolder_(std::move(dataFolder)) {}

void AmplitudeAnalyticsNetwork::Init() {
  // A repeated Init keeps the first uploader and whatever it holds.
  if (uploader_) return;
  EventUploader::Options options;
  options.endpoint = settings_->GetString(AnalyticsSettings::kEventsUrl);
  options.apiKey = settings_->GetString(AnalyticsSettings::kEventsApiKey);
  options.deviceId = settings_->GetString(AnalyticsSettings::kDeviceId);
  if (!dataFolder_.empty()) options.outbox = dataFolder_ / "analytics-outbox.json";
  // Only logged: the uploader is still created below, so events are accepted without an endpoint.
  if (options.endpoint.empty() || options.apiKey.empty())
    engine::log::Info("Analytics events endpoint not set: events wait in the outbox");
  uploader_ = std::make_unique<EventUploader>(std::move(options));
  for (auto& [name, map] : early_) {
    // The event's own time counts only if stored as a 64-bit integer. With a 32-bit integer, a
    // double, text or no entry, an early event gets the time of this replay, not the time it was
    // tracked.
    const ParamValue* time = map.Find(Parameters::EventTimestamp);
    uploader_->Enqueue(name, map,
                       time && std::holds_alternative<std::int64_t>(*time)
                           ? std::get<std::int64_t>(*time)
                           : NowUnixWithMillis());
  }
  early_.clear();
}

void AmplitudeAnalyticsNetwork::Track(const std::string& eventName, ParametersPtr parameters) {
  // Null parameters become an empty map. The copy also keeps an early event unaffected by later
  // changes to the caller's map.
  const ParameterMap map = parameters ? *parameters : ParameterMap{};
  if (!uploader_) {
    early_.emplace_back(eventName, map);
    return;
  }
  const ParamValue* time = map.Find(Parameters::EventTimestamp);
  uploader_->Enqueue(eventName, map,
                     time && std::holds_alternative<std::int64_t>(*time)
                         ? std::get<std::int64_t>(*time)
                         : NowUnixWithMillis());
}

void AppMetricaAnalyticsNetwork::Track(const std::string& eventName, ParametersPtr parameters) {
  recorder_->Record(eventName, parameters ? *parameters : ParameterMap{});
}

void AppsFlyerAnalyticsNetwork::Init() {
  // Thrown before the id is made, so after a failed start the first call of GetAppsFlyerId creates
  // it.
  if (behaviour_.kind == SdkBehaviour::Kind::Fail)
    throw std::runtime_error("attribution SDK failed to start");
  GetAppsFlyerId();
}

std::string AppsFlyerAnalyticsNetwork::GetAppsFlyerId() {
  std::string id = settings_->GetString(AnalyticsSettings::kDeviceId);
  if (!id.empty()) return id;
  std::random_device device;
  // Zero padding fixes the length at 21 characters, and the mask keeps the low 16 bits of the last
  // part: 0x1a, 0xff and 0x12345 give "0000001a000000ff-2345".
  id = fmt::format("{:08x}{:08x}-{:04x}", device(), device(), device() & 0xffffu);
  settings_->SetString(AnalyticsSettings::kDeviceId, id);
  return id;
}

FacebookAnalyticsNetwork::FacebookAnalyticsNetwork(EventBuffer& buffer, EventFlusher& eventFlusher,
                                                   engine::Event<bool>& applicationPause,
                                                   engine::Engine& engine, SdkBehaviour behaviour,
                                                   std::shared_ptr<EventRecorder> recorder)
    : buffer_(&buffer),
      eventFlusher_(&eventFlusher),
      applicationPause_(&applicationPause),
      engine_(&engine),
      behaviour_(behaviour),
      recorder_(std::move(recorder)) {}

FacebookAnalyticsNetwork::~FacebookAnalyticsNetwork() {
  *alive_ = false;
}

void FacebookAnalyticsNetwork::Dispose() {
  // The pause callback holds a bare `this` with no alive check, so it has to be removed before the
  // network is destroyed. Clearing the token afterwards makes a second call harmless.
  if (pauseToken_) applicationPause_->Remove(pauseToken_);
  pauseToken_ = {};
}

void FacebookAnalyticsNetwork::Init() {
  ActivateFb();
  pauseToken_ = applicationPause_->Add([this](bool paused) {
    if (!paused) ActivateFb();
  });
}

void FacebookAnalyticsNetwork::ActivateFb() {
  // The second flag keeps a resume during the delay from starting another wait.
  if (initialized_ || initializing_) return;  // activating an initialised app: nothing to do
  switch (behaviour_.kind) {
    case SdkBehaviour::Kind::Ready:
      // Set before the call, since OnSdkInitialized treats a false flag as a failed start and
      // returns without flushing.
      initialized_ = true;
      OnSdkInitialized();
      break;
    case SdkBehaviour::Kind::Delay: {
      initializing_ = true;
      // The lambda captures nothing and takes its state as arguments, which are copied into the
      // coroutine. Captures would die with the lambda at the end of this block, while the wait
      // goes on.
      auto flow = [](FacebookAnalyticsNetwork* self, std::shared_ptr<bool> alive,
                     double seconds) -> engine::async::Task<> {
        co_await engine::async::Delay(seconds, engine::async::TimeKind::Unscaled);
        // The network may have been destroyed during the wait, so `self` must not be touched
        // before this check.
        if (!*alive) co_return;
        self->initializing_ = false;
        self->initialized_ = true;
        self->OnSdkInitialized();
      };
      flow(this, alive_, behaviour_.delaySeconds).Forget();
      break;
    }
    // Neither flag is set here, so each resume tries again and logs again.
    case SdkBehaviour::Kind::Fail:
      engine::log::Error("Failed initialize fb sdk");
      break;
    case SdkBehaviour::Kind::Never:
      break;
  }
}

void FacebookAnalyticsNetwork::OnSdkInitialized() {
  if (!initialized_) {
    engine::log::Error("Failed initialize fb sdk");
    return;
  }
  FlushEvents();
}

void FacebookAnalyticsNetwork::FlushEvents() {
  if (initialized_) eventFlusher_->FlushEvents(*buffer_, *this);
}

void FacebookAnalyticsNetwork::Track(const std::string& eventName, ParametersPtr parameters) {
  if (initialized_) {
    recorder_->Record(eventName, parameters ? *parameters : ParameterMap{});
  } else {
    // The buffer receives the pointer as it came, null included; only the recorder path swaps null
    // for an empty map.
    buffer_->Add(eventName, std::move(parameters));
  }
}

FirebaseAnalyticsNetwork::FirebaseAnalyticsNetwork(EventBuffer& buffer, FirebaseService& service,
                                                   EventFlusher& eventFlusher,
                                                   engine::Engine& engine)
    : buffer_(&buffer),
      service_(&service),
      serviceLife_(service.Life()),
      eventFlusher_(&eventFlusher),
      engine_(&engine) {}

FirebaseAnalyticsNetwork::~FirebaseAnalyticsNetwork() {
  *alive_ = false;
  // Handler ids start at 1, so 0 means Init never subscribed. `service_` is a plain pointer and
  // may be used only while the service's life token has not expired.
  if (handler_ != 0 && !serviceLife_.expired()) service_->RemoveOnInitialize(handler_);
}

void FirebaseAnalyticsNetwork::Init() {
  auto& scheduler = engine::async::Scheduler::Attach(*engine_);
  // When the service is already ready, this handler runs inside the call, before `handler_` is
  // assigned. The scheduler is captured by reference so that a worker thread need not read it
  // through `this`; it must outlive the subscription.
  handler_ = service_->OnInitialize([this, alive = alive_, &scheduler] {
    if (scheduler.IsMainThread()) {
      FlushFirebaseEvents();
      return;
    }
    // On a worker thread `this` is only copied, not used. The alive flag is a plain bool, so it is
    // read in the posted task, on the main thread.
    scheduler.Post([this, alive] {
      if (*alive) FlushFirebaseEvents();
    });
  });
}

void FirebaseAnalyticsNetwork::FlushFirebaseEvents() {
  if (service_->IsFirebaseInitialized()) eventFlusher_->FlushEvents(*buffer_, *this);
}

void FirebaseAnalyticsNetwork::Track(const std::string& eventName, ParametersPtr parameters) {
  try {
    std::vector<LoggedParameter> converted;
    if (parameters) {
      for (const auto& [key, value] : parameters->Entries()) {
        if (const auto* s = std::get_if<std::string>(&value)) {
          converted.push_back({key, *s});
        } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
          converted.push_back({key, static_cast<std::int64_t>(*i)});
        } else if (const auto* l = std::get_if<std::int64_t>(&value)) {
          converted.push_back({key, *l});
        } else if (const auto* f = std::get_if<float>(&value)) {
          // Widening keeps the float's exact value, so 0.1f is logged as about 0.1000000015, while
          // 1.5f stays 1.5.
          converted.push_back({key, static_cast<double>(*f)});
        } else if (const auto* d = std::get_if<double>(&value)) {
          converted.push_back({key, *d});
        }  // absent values and any other type are dropped
      }
    }
    if (service_->IsFirebaseInitialized()) {
      service_->LogEvent(eventName, converted);
    } else {
      // The original parameters are buffered, not the converted list, so dropped values are still
      // in the buffered event.
      buffer_->Add(eventName, std::move(parameters));
    }
  } catch (const std::exception& e) {
    // Standard exceptions end here, so a failing service or buffer does not disturb the code that
    // tracked the event.
    engine::log::Error("{}", e.what());
  }
}

}  // namespace game::analytics
