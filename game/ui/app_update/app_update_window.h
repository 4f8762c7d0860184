#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "game/services/remote_config/app_version.h"
#include "game/ui/windows/base_window_controller.h"
#include "game/ui/windows/base_window_view.h"

namespace game::ui {

// The update prompt's view: a plain view (it stays visible when hidden) with one button.
class AppUpdateWindowView : public BaseWindowView {
 public:
  engine::Ref<engine::ui::Button> updateButton;

  // The update button was pressed. Starts with a listener that does nothing.
  engine::Event<> UpdateApplication;

  AppUpdateWindowView();
  void UpdateButtonListener() { UpdateApplication(); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::EventToken buttonToken_;
};

// The update prompt: its button opens the store page (every press); it has no close.
class AppUpdateWindowController final : public BaseWindowController<AppUpdateWindowView> {
 public:
  using Dependencies = engine::di::Types<remote_config::AppVersionComparerSettings>;
  explicit AppUpdateWindowController(
      remote_config::AppVersionComparerSettings& versionComparerSettings);

  void OnUpdateApplication();

 protected:
  void DoInitialize() override;
  void DoDispose() override;

 private:
  remote_config::AppVersionComparerSettings* versionComparerSettings_;
  engine::EventToken updateToken_;
};

}  // namespace game::ui
