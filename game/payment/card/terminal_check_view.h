#pragma once

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "game/payment/card/terminal_config.h"

namespace game::payment::card {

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
