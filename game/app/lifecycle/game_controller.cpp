/*
 * Saves through SaveNow on focus loss and on destruction, using the container that Inject
 * resolves; until one is set the pointer is null and both callbacks skip the save.
 */
#include "game/app/lifecycle/game_controller.h"

#include "engine/di/container.h"
#include "game/app/lifecycle/save_now.h"

namespace game::app {

void GameController::Inject(engine::di::Container& container) {
  Construct(container.Resolve<persistence::DataContainer>());
}

void GameController::OnFocusChanged(bool hasFocus) {
  if (!hasFocus && dataContainer_) SaveNow(*dataContainer_, "at focus loss");
}

void GameController::OnDestroy() {
  if (dataContainer_) SaveNow(*dataContainer_, "when the game controller went");
}

}  // namespace game::app
