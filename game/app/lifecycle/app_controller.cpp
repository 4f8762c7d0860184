/*
 * Ties saving to focus loss and to disposal, and starts analytics once the focus subscription
 * stands. Both save paths go through SaveNow, which logs a failed save, so Dispose can finish its
 * work.
 */
#include "game/app/lifecycle/app_controller.h"

#include "game/app/lifecycle/save_now.h"
#include "game/services/analytics/game_analytics.h"

namespace game::app {

AppController::AppController(AppEventsBroadcaster& appEventsBroadcaster,
                             persistence::DataContainer& dataContainer,
                             analytics::GameAnalytics* gameAnalytics)
    : appEventsBroadcaster_(appEventsBroadcaster),
      dataContainer_(dataContainer),
      gameAnalytics_(gameAnalytics) {}

void AppController::StartAnalytics() {
  if (!gameAnalytics_) return;
  gameAnalytics_->Init();
  gameAnalytics_->TrackInstall();
}

void AppController::Initialize() {
  focusSubscription_ = appEventsBroadcaster_.ApplicationFocus.Add(
      [this](bool hasFocus) { OnFocusChanged(hasFocus); });
  StartAnalytics();
}

void AppController::Dispose() {
  // The handler captures `this`, so it has to be removed before the controller goes, or a later
  // focus event would call a dead object.
  appEventsBroadcaster_.ApplicationFocus.Remove(focusSubscription_);
  focusSubscription_ = {};
  SaveNow(dataContainer_, "at shutdown");
}

void AppController::OnFocusChanged(bool hasFocus) {
  if (!hasFocus) SaveNow(dataContainer_, "at focus loss");
}

}  // namespace game::app
