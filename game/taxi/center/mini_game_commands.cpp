/*
 * Each payment command runs in a fixed order: it puts the mini-game at its placement from the
 * view, switches the view to the matching camera, then starts the controller and returns the
 * controller's own task, so the caller waits on the game itself.
 */
#include "game/taxi/center/mini_game_commands.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/taxi/center/car_player_center_view.h"

namespace game::taxi {
namespace {

void Place(payment::IMiniGameController& controller, engine::SceneObject* placement) {
  if (placement == nullptr) {
    // Without a placement the mini-game goes to position zero; glm's quaternion takes w first, so
    // 1, 0, 0, 0 means no rotation.
    controller.PlaceMiniGame(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return;
  }
  const engine::Transform& t = placement->GetTransform();
  controller.PlaceMiniGame(t.Position(), t.Rotation());
}

}  // namespace

engine::async::Task<> TerminalGameCommand::ExecuteGame(std::int32_t count) {
  Place(controller_, view_.TerminalTransform());
  view_.SetCameraActive(CameraStates::Terminal);
  return controller_.StartMiniGame(count);
}

engine::async::Task<> CaseGameCommand::ExecuteGame(std::int32_t count) {
  Place(controller_, view_.SuitCaseTransform());
  view_.SetCameraActive(CameraStates::Case);
  return controller_.StartMiniGame(count);
}

std::unique_ptr<IMiniGameCommand> GameCommandFactory::CreateTerminal() const {
  return std::make_unique<TerminalGameCommand>(terminalGameController_, view_);
}

std::unique_ptr<IMiniGameCommand> GameCommandFactory::CreateCase() const {
  return std::make_unique<CaseGameCommand>(caseGameController_, view_);
}

}  // namespace game::taxi
