#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "engine/input/handlers.h"
#include "game/ui/windows/base_window_controller.h"
#include "game/ui/windows/base_window_view.h"
#include "game/ui/windows/window_commands.h"

namespace game::ui {

// The no-ads notice: a plain view; a press anywhere on it closes it.
class NoAdsWindowView : public BaseWindowView, public engine::input::IPointerClickHandler {
 public:
  // Starts with a listener that does nothing.
  engine::Event<> Close;

  NoAdsWindowView();
  void OnPointerClick(engine::input::PointerEventData& data) override;
};

class NoAdsWindowController final : public BaseWindowController<NoAdsWindowView> {
 public:
  using Dependencies = engine::di::Types<HideModalWindowCommandProvider>;
  explicit NoAdsWindowController(HideModalWindowCommandProvider& hideModalWindowCommandProvider);

  void WindowViewOnClose();

 protected:
  void DoInitialize() override;
  void DoDispose() override;

 private:
  HideModalWindowCommandProvider* hideModalWindowCommandProvider_;
  engine::EventToken closeToken_;
};

}  // namespace game::ui
