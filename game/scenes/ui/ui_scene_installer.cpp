#include "game/scenes/ui/ui_scene_installer.h"

#include "game/ui/coin_picker/ui_coin_picker.h"
#include "game/ui/hud/hud_controller.h"
#include "game/ui/hud/hud_model.h"
#include "game/ui/hud/hud_view.h"
#include "game/ui/screens/game_screen_window.h"
#include "game/ui/screens/victory_window_model.h"

namespace game::scenes {

void UiSceneInstaller::InstallBindings(engine::di::Container& container) {
  // The support messenger comes first here when it is built.
  container.Bind<ui::GameScreenWindowModel>().Shared();
  container.Bind<ui::VictoryWindowModel>().Shared();
  // The main screen's and the restart window's models come here with their windows.
  container.Bind<ui::HudView>().Shared().UseSceneComponent();
  container.Bind<ui::HudModel>().Shared();
  container.BindSelfAndInterfaces<ui::HudController>().Shared();
  container.Bind<ui::UICoinPicker>().Shared().UseSceneComponent();
}

}  // namespace game::scenes
