#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/app/events/app_events_broadcaster.h"
#include "game/persistence/save/data_container.h"

namespace game::analytics {
class GameAnalytics;
}

namespace game::app {

// Saves the game whenever the application loses focus and once more at shutdown.
class AppController final : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  // gameAnalytics may be null: a project composed without analytics (tests) starts none.
  AppController(AppEventsBroadcaster& appEventsBroadcaster,
                persistence::DataContainer& dataContainer,
                analytics::GameAnalytics* gameAnalytics = nullptr);

  // Subscribes to focus changes, then starts analytics.
  void Initialize() override;
  // Unsubscribes, then saves.
  void Dispose() override;

  // Losing focus saves every record; regaining it does nothing.
  void OnFocusChanged(bool hasFocus);

 private:
  // Init, then TrackInstall of the game analytics.
  void StartAnalytics();

  // A persistent component: still in memory when the project container is disposed.
  AppEventsBroadcaster& appEventsBroadcaster_;
  persistence::DataContainer& dataContainer_;
  analytics::GameAnalytics* gameAnalytics_;
  engine::EventToken focusSubscription_;
};

}  // namespace game::app
