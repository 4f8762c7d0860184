/*
 * Swaps the in-game screen for the victory window when a level ends. Initialising subscribes the
 * controller to the level, LevelEnd starts ShowResults without waiting for it, and disposing ends
 * the subscription.
 */
#include "game/ui/screens/game_screen_window.h"

#include "engine/core/log.h"
#include "game/ui/screens/victory_window_controller.h"

namespace game::ui {

GameScreenWindowController::GameScreenWindowController(
    GameScreenWindowModel& gameScreenWindowModel,
    HideWindowCommandProvider& hideWindowCommandProvider,
    ShowWindowCommandProvider& showWindowCommandProvider, level::IObservable& observable)
    : gameScreenWindowModel_(&gameScreenWindowModel),
      hideWindowCommandProvider_(&hideWindowCommandProvider),
      showWindowCommandProvider_(&showWindowCommandProvider),
      observable_(&observable) {}

void GameScreenWindowController::DoInitialize() {
  observable_->RegisterObserver(*this);
  registered_ = true;
}

void GameScreenWindowController::DoDispose() {
  // A controller disposed without having been initialised has no subscription to delete.
  if (!registered_) return;
  registered_ = false;
  observable_->DeleteObserver(*this);
}

void GameScreenWindowController::InitializeObserver() {
  engine::log::Info("Simple check");
}

void GameScreenWindowController::LevelEnd() {
  ShowResults().Forget();
}

engine::async::Task<> GameScreenWindowController::ShowResults() {
  // The hide command names no window, so it must finish while this screen is still the top of the
  // stack, before the victory window is shown.
  auto hidden = hideWindowCommandProvider_->Create().Execute();
  co_await hidden;
  auto shown = showWindowCommandProvider_->Create().Execute<VictoryWindowController>();
  co_await shown;
}

}  // namespace game::ui
