#pragma once

#include <cstdint>

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "game/payment/cash/suitcase_config.h"

namespace game::vehicles {
class BoxBoundsZone;
}

namespace game::payment::cash {

class CashCounterController;
class MoneyBehaviorSwitcher;
class MoneyContainer;
class SuitCaseCapView;
class TutorialView;

// Where the suitcase stands in one game.
enum class SuitcaseState { Hidden, Opening, Counting, Closing };

// The suitcase's root: runs one game from the lid opening to the lid closing.
class SuitcaseView : public engine::Component {
 public:
  // Set by the scene builder.
  MoneyContainer* moneyContainer = nullptr;
  MoneyBehaviorSwitcher* behaviorSwitcher = nullptr;
  CashCounterController* cashCounter = nullptr;
  SuitCaseCapView* capView = nullptr;
  vehicles::BoxBoundsZone* zone = nullptr;
  TutorialView* tutor = nullptr;

  // Copies the configuration, hides the hand, puts every note on its stack, closes the lid,
  // readies the drop area and hides the suitcase.
  void Initialize(const SuitcaseConfiguration& configuration);
  // Shows the suitcase with a new change for `orderValue` and runs the game; completes with
  // true once the exact change lies in the counting area and the lid has closed.
  engine::async::Task<bool> StartMiniGame(std::int32_t orderValue);

  SuitcaseState State() const { return state_; }
  const SuitcaseConfiguration& Config() const { return config_; }

 private:
  engine::async::Task<> MiniGame();

  SuitcaseConfiguration config_;
  engine::async::CompletionSource<bool> miniGameResult_;
  SuitcaseState state_ = SuitcaseState::Hidden;
};

}  // namespace game::payment::cash
