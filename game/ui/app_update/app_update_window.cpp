/*
 * Passes a press of the update button through the view's event to the controller, which opens the
 * store page. The view owns the button subscription and the controller owns the event
 * subscription; each keeps a token to remove its own listener.
 */
#include "game/ui/app_update/app_update_window.h"

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game::ui {

AppUpdateWindowView::AppUpdateWindowView() {
  UpdateApplication.Add([] {});
}

void AppUpdateWindowView::OnCreate() {
  if (engine::ui::Button* button = updateButton.Get()) {
    buttonToken_ = button->onClick.Add(this, &AppUpdateWindowView::UpdateButtonListener);
  }
}

void AppUpdateWindowView::OnDestroy() {
  // The button is looked up again because it may already be gone, in which case there is nothing
  // to unsubscribe from.
  if (engine::ui::Button* button = updateButton.Get()) button->onClick.Remove(buttonToken_);
  buttonToken_ = {};
}

AppUpdateWindowController::AppUpdateWindowController(
    remote_config::AppVersionComparerSettings& versionComparerSettings)
    : versionComparerSettings_(&versionComparerSettings) {}

void AppUpdateWindowController::DoInitialize() {
  if (AppUpdateWindowView* view = WindowView()) {
    updateToken_ =
        view->UpdateApplication.Add(this, &AppUpdateWindowController::OnUpdateApplication);
  }
}

void AppUpdateWindowController::DoDispose() {
  if (AppUpdateWindowView* view = WindowView()) view->UpdateApplication.Remove(updateToken_);
}

void AppUpdateWindowController::OnUpdateApplication() {
  // The address is fetched on each press, not cached. A failed open is only logged, and the prompt
  // can be pressed again.
  const std::string url = versionComparerSettings_->GetStoreUrl();
  if (!engine::Engine::Current().Urls().Open(url)) {
    engine::log::Warning("The store page \"{}\" cannot be opened", url);
  }
}

}  // namespace game::ui
