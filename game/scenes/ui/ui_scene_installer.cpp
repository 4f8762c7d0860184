/*
 * Binds the interface scene's services, window models, HUD and coin picker into its container, one
 * shared instance each. Most are constructed by the container, but the HUD view and the picker are
 * looked up among the scene's components, so BuildUiScene has to have added them.
 */
#include "game/scenes/ui/ui_scene_installer.h"

#include "engine/di/container.h"
#include "engine/scene/engine.h"
#include "game/ui/coin_picker/ui_coin_picker.h"
#include "game/ui/hud/hud_controller.h"
#include "game/ui/hud/hud_model.h"
#include "game/ui/hud/hud_view.h"
#include "game/ui/main_screen/main_screen_window.h"
#include "game/ui/main_screen/support_messenger.h"
#include "game/ui/restart/restart_window.h"
#include "game/ui/screens/game_screen_window.h"
#include "game/ui/screens/victory_window_model.h"

namespace game::scenes {

void UiSceneInstaller::InstallBindings(engine::di::Container& container) {
  // Callers depend on the SupportMessenger base, and only this factory names the mail version. The
  // last argument joins system and model with a space: "A" and "B" become "A B".
  container.Bind<ui::SupportMessenger>().Shared().UseFactory(
      [](engine::di::Container& c) -> std::shared_ptr<ui::SupportMessenger> {
        engine::Engine& engine = c.GetEngine();
        return std::make_shared<ui::MailSupportMessenger>(
            engine.Urls(), engine.Settings().GetString(ui::MailSupportMessenger::kEmailSetting),
            engine.Device().operatingSystem + " " + engine.Device().deviceModel);
      });
  container.Bind<ui::GameScreenWindowModel>().Shared();
  container.Bind<ui::VictoryWindowModel>().Shared();
  container.Bind<ui::MainScreenWindowModel>().Shared();
  container.Bind<ui::RestartWindowModel>().Shared();
  container.Bind<ui::HudView>().Shared().UseSceneComponent();
  container.Bind<ui::HudModel>().Shared();
  container.BindSelfAndInterfaces<ui::HudController>().Shared();
  container.Bind<ui::UICoinPicker>().Shared().UseSceneComponent();
}

}  // namespace game::scenes
