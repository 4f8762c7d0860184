#pragma once

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/services/analytics/analytics.h"
#include "game/services/analytics/event_buffer.h"
#include "game/services/analytics/event_uploader.h"
#include "game/services/analytics/firebase_service.h"
#include "game/services/analytics/sdk_stand_ins.h"

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

namespace game::app {
class AppEventsBroadcaster;
}

// The five analytics networks. Here on the desktop the one with an events endpoint sends over
// HTTP (EventUploader); the others are stand-ins of ours that record what they receive (an
// EventRecorder: memory and a JSON-lines file) and whose readiness is a setting (SdkBehaviour).
namespace game::analytics {

// Settings of the networks (all strings; none built in).
struct AnalyticsSettings {
  static constexpr const char* kEventsUrl = "analytics.events.url";  // ".../events"
  static constexpr const char* kEventsApiKey = "analytics.events.apiKey";
  static constexpr const char* kDeviceId = "analytics.attribution.deviceId";  // made once
  static constexpr const char* kInstallReferrer = "analytics.installReferrer";
  static constexpr const char* kGeolocationUrl = "analytics.geolocation.url";
};

// Sends every event to the events endpoint.
class AmplitudeAnalyticsNetwork final : public IAnalyticsNetwork {
 public:
  AmplitudeAnalyticsNetwork(engine::SettingsStore& settings, std::filesystem::path dataFolder);
  void Init() override;
  void Track(const std::string& eventName, ParametersPtr parameters) override;
  EventUploader* Uploader() const { return uploader_.get(); }

 private:
  engine::SettingsStore* settings_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<EventUploader> uploader_;
  std::deque<std::pair<std::string, ParameterMap>> early_;  // tracked before Init
};

class AppMetricaAnalyticsNetwork final : public IAnalyticsNetwork {
 public:
  explicit AppMetricaAnalyticsNetwork(std::shared_ptr<EventRecorder> recorder)
      : recorder_(std::move(recorder)) {}
  void Init() override {}
  void Track(const std::string& eventName, ParametersPtr parameters) override;
  const EventRecorder& Recorder() const { return *recorder_; }

 private:
  std::shared_ptr<EventRecorder> recorder_;
};

// The store-attribution network: receives no events; gives the installation's device id
// (made once, kept in the settings).
class AppsFlyerAnalyticsNetwork final : public IAnalyticsNetwork {
 public:
  AppsFlyerAnalyticsNetwork(engine::SettingsStore& settings, SdkBehaviour behaviour)
      : settings_(&settings), behaviour_(behaviour) {}
  void Init() override;
  void Track(const std::string&, ParametersPtr) override {}
  std::string GetAppsFlyerId();

 private:
  engine::SettingsStore* settings_;
  SdkBehaviour behaviour_;
};

// Buffers events until its SDK reports initialised; tries again when the application resumes.
class FacebookAnalyticsNetwork final : public IAnalyticsNetwork, public engine::di::IDisposable {
 public:
  FacebookAnalyticsNetwork(EventBuffer& buffer, EventFlusher& eventFlusher,
                           engine::Event<bool>& applicationPause, engine::Engine& engine,
                           SdkBehaviour behaviour, std::shared_ptr<EventRecorder> recorder);
  ~FacebookAnalyticsNetwork() override;
  void Init() override;
  // Drops the resume subscription while the broadcaster still lives.
  void Dispose() override;
  void Track(const std::string& eventName, ParametersPtr parameters) override;
  bool IsInitialized() const { return initialized_; }
  const EventBuffer& Buffer() const { return *buffer_; }
  const EventRecorder& Recorder() const { return *recorder_; }

 private:
  void ActivateFb();
  void OnSdkInitialized();
  void FlushEvents();

  EventBuffer* buffer_;
  EventFlusher* eventFlusher_;
  engine::Event<bool>* applicationPause_;
  engine::EventToken pauseToken_;
  engine::Engine* engine_;
  SdkBehaviour behaviour_;
  std::shared_ptr<EventRecorder> recorder_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool initialized_ = false;
  bool initializing_ = false;
};

// Buffers events until the readiness service reports ready; the replay runs on the main
// thread (the service may turn ready on a worker thread), so the buffer has one owner.
class FirebaseAnalyticsNetwork final : public IAnalyticsNetwork {
 public:
  FirebaseAnalyticsNetwork(EventBuffer& buffer, FirebaseService& service,
                           EventFlusher& eventFlusher, engine::Engine& engine);
  ~FirebaseAnalyticsNetwork() override;
  void Init() override;
  void Track(const std::string& eventName, ParametersPtr parameters) override;
  void FlushFirebaseEvents();
  const EventBuffer& Buffer() const { return *buffer_; }

 private:
  EventBuffer* buffer_;
  FirebaseService* service_;
  std::weak_ptr<const void> serviceLife_;  // the container may dispose the service first
  EventFlusher* eventFlusher_;
  engine::Engine* engine_;
  FirebaseService::HandlerId handler_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::analytics
