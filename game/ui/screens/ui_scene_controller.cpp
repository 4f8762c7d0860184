#include "game/ui/screens/ui_scene_controller.h"

#include "engine/di/container.h"
#include "game/ui/screens/game_screen_window.h"

namespace game::ui {

void UiSceneController::Inject(engine::di::Container& container) {
  Construct(container.Resolve<ShowWindowCommandFactory>());
}

void UiSceneController::Construct(ShowWindowCommandFactory& showWindowCommandFactory) {
  showWindowCommandFactory_ = &showWindowCommandFactory;
}

void UiSceneController::Start() {
  if (showWindowCommandFactory_ == nullptr) return;
  showWindowCommandFactory_->Create().Execute<GameScreenWindowController>().Forget();
  // The update prompt over the in-game screen joins here.
}

}  // namespace game::ui
