#pragma once

#include <cstdint>

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "game/payment/card/bank_card_view.h"
#include "game/payment/card/terminal_camera_zoom.h"
#include "game/payment/card/terminal_check_view.h"
#include "game/payment/card/terminal_config.h"
#include "game/payment/card/terminal_keypad.h"
#include "game/payment/card/terminal_screen_view.h"

namespace game::payment::card {

// The terminal's root: the keypad, the display, the card, the receipt and the camera zoom,
// and the timed flow that follows each confirmation.
class TerminalView : public engine::Component {
 public:
  // Set by the scene builder.
  TerminalScreenView* screenView = nullptr;
  TerminalButtonsView* buttonsView = nullptr;
  TerminalCheckView* checkView = nullptr;
  TerminalCameraControllerView* cameraController = nullptr;
  BankCardView* bankCard = nullptr;

  // Wires the parts and hides the terminal.
  void Initialize(const TerminalConfiguration& config);
  // Shows the terminal with the fare on its display and the keys enabled; completes with
  // true once the payment has played to its end (a wrong amount only starts over).
  engine::async::Task<bool> StartMiniGame(std::int32_t orderValue);
  // An enabled key: to the display, and a light haptic pulse.
  void ButtonClickHandler(TerminalButtonValues value);
  // The confirmation's judgement: starts the result flow without awaiting it.
  void InputResultHandler(bool result);
  // Receipt unprinted, card hidden at its start, entry cleared.
  void ResetView();

  // The flow started by the last confirmation (completed when none runs).
  const engine::async::Task<>& ResultFlow() const { return resultFlow_; }

 private:
  engine::async::Task<> DoResultFlow(bool result);

  engine::async::CompletionSource<bool> miniGameResult_;
  engine::async::Task<> resultFlow_;
};

}  // namespace game::payment::card
