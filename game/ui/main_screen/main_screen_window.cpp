/*
 * Relays the main screen's button presses through the view's own events and moves the settings
 * panel open or shut. OnCreate hooks each button to an event, and OnDestroy undoes that with the
 * stored tokens. The controller keeps the open state in the model and pushes it to the view, so
 * the model's flag decides and the view only shows it.
 */
#include "game/ui/main_screen/main_screen_window.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"

namespace game::ui {

MainScreenWindowView::MainScreenWindowView() {
  PlayButtonClick.Add([] {});
  SettingsButtonClick.Add([] {});
  ContactUsButtonClick.Add([] {});
}

// The lambdas capture this, so OnDestroy must take them off before the view goes. A button that
// isn't set is skipped.
void MainScreenWindowView::OnCreate() {
  if (auto* b = playButton.Get()) playToken_ = b->onClick.Add([this] { PlayButtonClick(); });
  if (auto* b = settingsButton.Get()) {
    settingsToken_ = b->onClick.Add([this] { SettingsButtonClick(); });
  }
  if (auto* b = contactUsButton.Get()) {
    contactToken_ = b->onClick.Add([this] { ContactUsButtonClick(); });
  }
}

void MainScreenWindowView::OnDestroy() {
  if (auto* b = playButton.Get()) b->onClick.Remove(playToken_);
  if (auto* b = settingsButton.Get()) b->onClick.Remove(settingsToken_);
  if (auto* b = contactUsButton.Get()) b->onClick.Remove(contactToken_);
}

void MainScreenWindowView::SetSettingsPanelActive(bool isActive) {
  engine::ui::UiTransform* panel = settingsPanel.Get();
  if (panel == nullptr) return;
  // Stops a tween still running from an earlier press; otherwise two tweens would write the same X
  // scale.
  panelTween_.Kill(false);
  panelTween_ = engine::tween::ScaleX(panel->GetTransform(), isActive ? 1.0f : 0.0f,
                                      settingsPanelAnimationDuration);
}

void MainScreenWindowView::SetViewInteractable(bool isInteractable) {
  for (auto* button : {playButton.Get(), settingsButton.Get(), contactUsButton.Get()}) {
    if (button) button->SetInteractable(isInteractable);
  }
}

MainScreenWindowController::MainScreenWindowController(
    MainScreenWindowModel& mainScreenWindowModel,
    ShowWindowCommandProvider& showWindowCommandProvider,
    HideWindowCommandProvider& hideWindowCommandProvider, SupportMessenger& supportMessenger)
    : mainScreenWindowModel_(&mainScreenWindowModel),
      showWindowCommandProvider_(&showWindowCommandProvider),
      hideWindowCommandProvider_(&hideWindowCommandProvider),
      supportMessenger_(&supportMessenger) {}

void MainScreenWindowController::SettingsButtonClick() {
  // The flag flips even when there is no view; two presses take it from false to true and back.
  mainScreenWindowModel_->IsSettingsPanelOpen = !mainScreenWindowModel_->IsSettingsPanelOpen;
  if (MainScreenWindowView* view = WindowView()) {
    view->SetSettingsPanelActive(mainScreenWindowModel_->IsSettingsPanelOpen);
  }
}

void MainScreenWindowController::OnContactUsButtonClick() {
  if (supportMessenger_ != nullptr) supportMessenger_->StartMessaging();
}

}  // namespace game::ui
