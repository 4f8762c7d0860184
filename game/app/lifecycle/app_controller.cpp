#include "game/app/lifecycle/app_controller.h"

#include "game/app/lifecycle/save_now.h"

namespace game::app {

AppController::AppController(AppEventsBroadcaster& appEventsBroadcaster,
                             persistence::DataContainer& dataContainer)
    : appEventsBroadcaster_(appEventsBroadcaster), dataContainer_(dataContainer) {}

void AppController::Initialize() {
  focusSubscription_ = appEventsBroadcaster_.ApplicationFocus.Add(
      [this](bool hasFocus) { OnFocusChanged(hasFocus); });
  StartAnalytics();
}

void AppController::Dispose() {
  appEventsBroadcaster_.ApplicationFocus.Remove(focusSubscription_);
  focusSubscription_ = {};
  SaveNow(dataContainer_, "at shutdown");
}

void AppController::OnFocusChanged(bool hasFocus) {
  if (!hasFocus) SaveNow(dataContainer_, "at focus loss");
}

}  // namespace game::app
