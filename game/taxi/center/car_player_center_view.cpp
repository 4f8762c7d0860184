#include "game/taxi/center/car_player_center_view.h"

#include "engine/scene/scene_object.h"

namespace game::taxi {

void CarPlayerCenterView::SetCameraActive(CameraStates states) {
  // Off first, so that two cameras never cover the screen in the same frame.
  auto set = [](engine::SceneObject* camera, bool active) {
    if (camera != nullptr) camera->SetActive(active);
  };
  if (states != CameraStates::Drive) set(driveCamera, false);
  if (states != CameraStates::Terminal) set(terminalCamera, false);
  if (states != CameraStates::Case) set(caseCamera, false);
  if (states == CameraStates::Drive) set(driveCamera, true);
  if (states == CameraStates::Terminal) set(terminalCamera, true);
  if (states == CameraStates::Case) set(caseCamera, true);
}

}  // namespace game::taxi
