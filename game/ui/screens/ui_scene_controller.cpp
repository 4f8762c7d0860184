/*
 * Collects what the interface scene needs from the container, then opens its first windows in
 * Start. Both are launched without waiting, so Start may return while they are still animating.
 */
#include "game/ui/screens/ui_scene_controller.h"

#include "engine/di/container.h"
#include "game/ui/app_update/app_update_window.h"
#include "game/ui/screens/game_screen_window.h"

namespace game::ui {

void UiSceneController::Inject(engine::di::Container& container) {
  Construct(container.Resolve<ShowWindowCommandFactory>());
  // TryResolve hands over pointers that may be null, and Start checks them; the factory above
  // comes as a reference and is required.
  Construct(container.TryResolve<remote_config::AppVersionComparerService>(),
            container.TryResolve<ShowModalWindowCommandProvider>());
}

void UiSceneController::Construct(remote_config::AppVersionComparerService* versionComparerService,
                                  ShowModalWindowCommandProvider* showModalWindowCommandProvider) {
  versionComparerService_ = versionComparerService;
  showModalWindowCommandProvider_ = showModalWindowCommandProvider;
}

void UiSceneController::Construct(ShowWindowCommandFactory& showWindowCommandFactory) {
  showWindowCommandFactory_ = &showWindowCommandFactory;
}

void UiSceneController::Start() {
  if (showWindowCommandFactory_ == nullptr) return;
  showWindowCommandFactory_->Create().Execute<GameScreenWindowController>().Forget();
  // IsUpdateApp is asked only when the prompt could also be shown.
  if (versionComparerService_ != nullptr && showModalWindowCommandProvider_ != nullptr &&
      versionComparerService_->IsUpdateApp()) {
    showModalWindowCommandProvider_->Create().Execute<AppUpdateWindowController>().Forget();
  }
}

}  // namespace game::ui
