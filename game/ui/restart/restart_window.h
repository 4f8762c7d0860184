#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "engine/input/handlers.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/services/ads/ads_service.h"
#include "game/ui/windows/base_animated_window_view.h"
#include "game/ui/windows/base_window_controller.h"
#include "game/ui/windows/window_commands.h"

namespace game::ui {

class RestartWindowModel {};

// The restart window: the restart button or a press anywhere on it restarts; the continue
// button continues. Its root group gates its input.
class RestartWindowView : public BaseAnimatedWindowView,
                          public engine::input::IPointerClickHandler {
 public:
  engine::Ref<engine::ui::Text> header;
  engine::Ref<engine::ui::Button> restartButton;
  engine::Ref<engine::ui::Button> continueButton;
  engine::Ref<engine::ui::Text> tapToRestartLabel;
  engine::Ref<engine::ui::UiGroup> rootCanvasGroup;

  // Start with listeners that do nothing.
  engine::Event<> RestartButtonListener;
  engine::Event<> ContinueButtonListener;

  RestartWindowView();
  void SetViewInteractable(bool isInteractable) override;
  void OnPointerClick(engine::input::PointerEventData& data) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::EventToken restartToken_;
  engine::EventToken continueToken_;
};

// Restart: back to the in-game screen. Continue: a rewarded ad for "restart_screen" when one
// is available, then back to the in-game screen whatever its result; else the no-ads notice.
// A press while a flow of this window runs is ignored.
class RestartWindowController final : public BaseWindowController<RestartWindowView> {
 public:
  static constexpr const char* kPlacement = "restart_screen";

  using Dependencies =
      engine::di::Types<RestartWindowModel, ads::AdsService, HideWindowCommandProvider,
                        ShowModalWindowCommandProvider, ads::AdsAvailableService>;
  RestartWindowController(RestartWindowModel& restartWindowModel, ads::AdsService& adsService,
                          HideWindowCommandProvider& hideWindowCommandProvider,
                          ShowModalWindowCommandProvider& showModalWindowCommandProvider,
                          ads::AdsAvailableService& adsAvailableService);

  void OnRestartButtonListener();
  void OnContinueButtonListener();
  bool Busy() const { return busy_; }

 protected:
  void DoInitialize() override;
  void DoDispose() override;

 private:
  engine::async::Task<> Restart();
  engine::async::Task<> Continue();
  engine::async::Task<> BackToGame();

  RestartWindowModel* restartWindowModel_;
  ads::AdsService* adsService_;
  HideWindowCommandProvider* hideWindowCommandProvider_;
  ShowModalWindowCommandProvider* showModalWindowCommandProvider_;
  ads::AdsAvailableService* adsAvailableService_;
  engine::EventToken restartToken_;
  engine::EventToken continueToken_;
  bool busy_ = false;
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace game::ui
