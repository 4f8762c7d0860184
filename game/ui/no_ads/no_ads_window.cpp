/*
 * Turns a click on the notice into a request to hide the modal window. The view raises Close, and
 * the controller listens to it from DoInitialize until DoDispose.
 */
#include "game/ui/no_ads/no_ads_window.h"

namespace game::ui {

NoAdsWindowView::NoAdsWindowView() {
  Close.Add([] {});
}

void NoAdsWindowView::OnPointerClick(engine::input::PointerEventData&) {
  Close();
}

NoAdsWindowController::NoAdsWindowController(
    HideModalWindowCommandProvider& hideModalWindowCommandProvider)
    : hideModalWindowCommandProvider_(&hideModalWindowCommandProvider) {}

void NoAdsWindowController::DoInitialize() {
  if (NoAdsWindowView* view = WindowView()) {
    closeToken_ = view->Close.Add(this, &NoAdsWindowController::WindowViewOnClose);
  }
}

void NoAdsWindowController::DoDispose() {
  if (NoAdsWindowView* view = WindowView()) view->Close.Remove(closeToken_);
}

void NoAdsWindowController::WindowViewOnClose() {
  // Nothing here waits for the hide to finish or looks at its result.
  hideModalWindowCommandProvider_->Create().Execute().Forget();
}

}  // namespace game::ui
