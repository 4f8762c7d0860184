#pragma once

#include "engine/async/task.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "game/payment/card/terminal_config.h"
#include "game/payment/card/terminal_keys.h"

namespace game::payment::card {

// Zooms the terminal camera's field of view out while the card slides, and back.
class TerminalCameraControllerView : public engine::Component {
 public:
  engine::render::Camera* camera = nullptr;  // none: the zooms do nothing

  // Remembers the camera's field of view now as the one to return to.
  void Initialize(const TerminalConfiguration& config);
  // MakeWide: to the wide field of view; MakeNarrow: back to the one remembered at
  // Initialize; each over the configured duration, completing with the tween.
  engine::async::Task<> DoCameraFov(CameraFovAction action);

  float WideFov() const { return wideFov_; }
  float Duration() const { return duration_; }
  float PreviousFov() const { return previousFov_; }

 private:
  float wideFov_ = 60.0f;
  float duration_ = 0.0f;
  float previousFov_ = 60.0f;
};

}  // namespace game::payment::card
