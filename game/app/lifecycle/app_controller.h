#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "game/app/lifecycle/app_events_broadcaster.h"
#include "game/persistence/save/data_container.h"

namespace game::app {

// Saves the game whenever the application loses focus and once more at shutdown.
class AppController final : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<AppEventsBroadcaster, persistence::DataContainer>;

  AppController(AppEventsBroadcaster& appEventsBroadcaster,
                persistence::DataContainer& dataContainer);

  // Subscribes to focus changes, then starts analytics.
  void Initialize() override;
  // Unsubscribes, then saves.
  void Dispose() override;

  // Losing focus saves every record; regaining it does nothing.
  void OnFocusChanged(bool hasFocus);

 private:
  // Seam for the analytics start (Init, then TrackInstall of the game analytics); the
  // analytics service adds both calls here.
  void StartAnalytics() {}

  // A persistent component: still in memory when the project container is disposed.
  AppEventsBroadcaster& appEventsBroadcaster_;
  persistence::DataContainer& dataContainer_;
  engine::EventToken focusSubscription_;
};

}  // namespace game::app
