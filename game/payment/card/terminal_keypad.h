#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/input/handlers.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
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

}  // namespace game::payment::card
