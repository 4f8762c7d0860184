#pragma once

#include <cstdint>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/input/handlers.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/payment/card/terminal_config.h"
#include "game/payment/card/terminal_keys.h"

namespace game::payment::card {

// One key of the keypad, pressed through the pointer on its collider. Its local Y axis is
// the press axis and its pivot sits on the keypad, so a press squashes it onto the pad.
class TerminalButton : public engine::Component,
                       public engine::input::IPointerDownHandler,
                       public engine::input::IPointerUpHandler {
 public:
  static constexpr float kPressedScale = 0.5f;
  static constexpr float kPressDuration = 0.1f;

  TerminalButtonValues myValue = TerminalButtonValues::Zero;
  engine::Event<TerminalButtonValues> OnButtonClick;

  bool CanClick() const { return canClick_; }
  void SetCanClick(bool canClick) { canClick_ = canClick; }

  // Enabled: raises OnButtonClick, then sinks the key. Disabled: nothing.
  void Press();
  // Springs the key back, enabled or not.
  void Release();

  void OnPointerDown(engine::input::PointerEventData& data) override;
  void OnPointerUp(engine::input::PointerEventData& data) override;

 private:
  void ScaleTo(float y);

  bool canClick_ = false;
  engine::tween::Tween scaleTween_;
};

// The keypad: forwards every key's press.
class TerminalButtonsView : public engine::Component {
 public:
  std::vector<TerminalButton*> buttons;
  engine::Event<TerminalButtonValues> OnButtonClicked;

  void Initialize();
  void ButtonClickHandler(TerminalButtonValues value);
  void ActivateInput(bool isActive);
  // Removes its handler from every key.
  void Dispose();
};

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

// The bank card: hidden at its start point until it slides to its end point.
class BankCardView : public engine::Component {
 public:
  engine::Transform* startPos = nullptr;
  engine::Transform* finalPos = nullptr;
  float duration = 0.0f;

  void Initialize(const TerminalConfiguration& config);
  // Shows the card and moves it to the end point.
  engine::async::Task<> DoBankCardFlow();
  // Back at the start point, hidden.
  void ResetView();
};

// The receipt, printed by growing its local Z scale from 0 to 1 (its pivot is the printer's
// slot).
class TerminalCheckView : public engine::Component {
 public:
  float duration = 0.0f;

  void Initialize(const TerminalConfiguration& config);
  engine::async::Task<> PrintCheck();
  void ResetView();
};

}  // namespace game::payment::card
