/*
 * Tweens the camera between a configured wide field of view and the one it had at Initialize,
 * which must therefore run before any zoom.
 */
#include "game/payment/card/terminal_camera_zoom.h"

#include "engine/core/log.h"
#include "engine/tween/camera_tweens.h"
#include "game/app/extensions/task_extensions.h"

namespace game::payment::card {

using app::TaskExtensions;

void TerminalCameraControllerView::Initialize(const TerminalConfiguration& config) {
  if (camera) {
    // Read from the camera itself, so MakeNarrow returns to whatever the scene had set; a call
    // during a zoom would store a widened value instead.
    previousFov_ = camera->fieldOfView;
  } else {
    engine::log::Warning("Terminal camera controller has no camera; it will not zoom");
  }
  wideFov_ = config.cameraWideFov;
  duration_ = config.cameraDuration;
}

engine::async::Task<> TerminalCameraControllerView::DoCameraFov(CameraFovAction action) {
  if (!camera) co_return;
  float to = 0.0f;
  switch (action) {
    case CameraFovAction::MakeWide:
      to = wideFov_;
      break;
    case CameraFovAction::MakeNarrow:
      to = previousFov_;
      break;
    // An unknown action completes at once; going on would zoom to the 0 that `to` starts with.
    default:
      co_return;
  }
  co_await TaskExtensions::AwaitTween(engine::tween::FieldOfView(*camera, to, duration_));
}

}  // namespace game::payment::card
