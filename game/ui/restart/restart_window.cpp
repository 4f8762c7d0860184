/*
 * Runs the two flows of the restart window as coroutines: straight back to the game, or by way of
 * a rewarded ad. The view turns buttons and clicks into two events, and the controller listens to
 * them from DoInitialize to DoDispose. Both flows share busy_, which drops presses while either
 * runs, and life_, which tells a resumed coroutine whether the controller still exists.
 */
#include "game/ui/restart/restart_window.h"

#include "game/ui/no_ads/no_ads_window.h"
#include "game/ui/screens/game_screen_window.h"

namespace game::ui {

RestartWindowView::RestartWindowView() {
  RestartButtonListener.Add([] {});
  ContinueButtonListener.Add([] {});
}

void RestartWindowView::SetViewInteractable(bool isInteractable) {
  if (engine::ui::UiGroup* group = rootCanvasGroup.Get()) {
    group->SetInteractable(isInteractable);
    group->SetBlocksRaycasts(isInteractable);
  }
}

// Raises the same event as the restart button; should one press reach both, busy_ drops the second
// while the first flow runs.
void RestartWindowView::OnPointerClick(engine::input::PointerEventData&) {
  RestartButtonListener();
}

void RestartWindowView::OnCreate() {
  if (engine::ui::Button* button = restartButton.Get()) {
    restartToken_ = button->onClick.Add([this] { RestartButtonListener(); });
  }
  if (engine::ui::Button* button = continueButton.Get()) {
    continueToken_ = button->onClick.Add([this] { ContinueButtonListener(); });
  }
}

void RestartWindowView::OnDestroy() {
  if (engine::ui::Button* button = restartButton.Get()) button->onClick.Remove(restartToken_);
  if (engine::ui::Button* button = continueButton.Get()) button->onClick.Remove(continueToken_);
}

RestartWindowController::RestartWindowController(
    RestartWindowModel& restartWindowModel, ads::AdsService& adsService,
    HideWindowCommandProvider& hideWindowCommandProvider,
    ShowModalWindowCommandProvider& showModalWindowCommandProvider,
    ads::AdsAvailableService& adsAvailableService)
    : restartWindowModel_(&restartWindowModel),
      adsService_(&adsService),
      hideWindowCommandProvider_(&hideWindowCommandProvider),
      showModalWindowCommandProvider_(&showModalWindowCommandProvider),
      adsAvailableService_(&adsAvailableService) {}

void RestartWindowController::DoInitialize() {
  if (RestartWindowView* view = WindowView()) {
    restartToken_ =
        view->RestartButtonListener.Add(this, &RestartWindowController::OnRestartButtonListener);
    continueToken_ =
        view->ContinueButtonListener.Add(this, &RestartWindowController::OnContinueButtonListener);
  }
}

void RestartWindowController::DoDispose() {
  if (RestartWindowView* view = WindowView()) {
    view->RestartButtonListener.Remove(restartToken_);
    view->ContinueButtonListener.Remove(continueToken_);
  }
}

void RestartWindowController::OnRestartButtonListener() {
  if (busy_) return;
  Restart().Forget();
}

void RestartWindowController::OnContinueButtonListener() {
  if (busy_) return;
  Continue().Forget();
}

// The hide is awaited first, so the game screen is shown only once the hide command has finished.
engine::async::Task<> RestartWindowController::BackToGame() {
  auto hidden = hideWindowCommandProvider_->Create().Execute();
  co_await hidden;
  auto shown = showModalWindowCommandProvider_->Create().Execute<GameScreenWindowController>();
  co_await shown;
}

engine::async::Task<> RestartWindowController::Restart() {
  busy_ = true;
  // A weak copy kept in the coroutine can outlive the controller: once life_ is destroyed with it,
  // expired() turns true and busy_ isn't touched.
  const std::weak_ptr<char> life = life_;
  auto back = BackToGame();
  co_await back;
  if (!life.expired()) busy_ = false;
}

engine::async::Task<> RestartWindowController::Continue() {
  busy_ = true;
  const std::weak_ptr<char> life = life_;
  if (adsAvailableService_->IsRewardedAvailable(kPlacement)) {
    auto ad = adsService_->ShowRewardedAwaitable(kPlacement);
    co_await ad;
    // The controller may have gone during the ad; BackToGame uses its members, so the flow ends
    // here.
    if (life.expired()) co_return;
    auto back = BackToGame();
    co_await back;
  } else {
    // Without an ad this flow doesn't hide the window; once the notice command ends, presses count
    // again.
    auto notice = showModalWindowCommandProvider_->Create().Execute<NoAdsWindowController>();
    co_await notice;
  }
  if (!life.expired()) busy_ = false;
}

}  // namespace game::ui
