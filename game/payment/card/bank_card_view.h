#pragma once

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "game/payment/card/terminal_config.h"

namespace game::payment::card {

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

}  // namespace game::payment::card
