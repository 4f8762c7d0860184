#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/main_screen/support_messenger.h"
#include "game/ui/windows/base_animated_window_view.h"
#include "game/ui/windows/base_window_controller.h"
#include "game/ui/windows/window_commands.h"

namespace game::ui {

class MainScreenWindowModel {
 public:
  bool IsSettingsPanelOpen = false;
};

// The main screen: play, settings (opens and closes the settings panel by its X scale) and
// contact buttons.
class MainScreenWindowView : public BaseAnimatedWindowView {
 public:
  float settingsPanelAnimationDuration = 0.25f;
  engine::Ref<engine::ui::Button> playButton;
  engine::Ref<engine::ui::Button> settingsButton;
  engine::Ref<engine::ui::Button> contactUsButton;
  engine::Ref<engine::ui::UiTransform> settingsPanel;

  // Start with listeners that do nothing.
  engine::Event<> PlayButtonClick;
  engine::Event<> SettingsButtonClick;
  engine::Event<> ContactUsButtonClick;

  MainScreenWindowView();
  // Tweens the panel's X scale to 1 (open) or 0 (closed).
  void SetSettingsPanelActive(bool isActive);
  void SetViewInteractable(bool isInteractable) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::EventToken playToken_, settingsToken_, contactToken_;
  engine::tween::Tween panelTween_;
};

// Subscribes to none of the view's events (a caller wires them); its operations flip the
// settings panel and start a support conversation.
class MainScreenWindowController final : public BaseWindowController<MainScreenWindowView> {
 public:
  using Dependencies = engine::di::Types<MainScreenWindowModel, ShowWindowCommandProvider,
                                         HideWindowCommandProvider, SupportMessenger>;
  MainScreenWindowController(MainScreenWindowModel& mainScreenWindowModel,
                             ShowWindowCommandProvider& showWindowCommandProvider,
                             HideWindowCommandProvider& hideWindowCommandProvider,
                             SupportMessenger& supportMessenger);

  void SettingsButtonClick();
  void OnContactUsButtonClick();

 private:
  MainScreenWindowModel* mainScreenWindowModel_;
  ShowWindowCommandProvider* showWindowCommandProvider_;
  HideWindowCommandProvider* hideWindowCommandProvider_;
  SupportMessenger* supportMessenger_;
};

}  // namespace game::ui
