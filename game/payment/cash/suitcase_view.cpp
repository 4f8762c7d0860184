/*
 * Runs the cash game as one coroutine: lid open, notes enabled, change counted, notes disabled,
 * lid closed. StartMiniGame returns a task that the coroutine completes at the end, and state_
 * follows its steps. Initialize must have run first, since the flow uses the configuration it
 * copies.
 */
#include "game/payment/cash/suitcase_view.h"

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/payment/cash/cash_counter.h"
#include "game/payment/cash/money_behavior_switcher.h"
#include "game/payment/cash/money_container.h"
#include "game/payment/cash/suitcase_cap_view.h"
#include "game/payment/cash/tutorial_view.h"
#include "game/vehicles/bounds/bounds_zone.h"

namespace game::payment::cash {

void SuitcaseView::Initialize(const SuitcaseConfiguration& configuration) {
  config_ = configuration;
  tutor->Initialize();
  moneyContainer->Prepare(config_, *zone).Forget();
  capView->Initialize(config_);
  behaviorSwitcher->Initialize();
  Object().SetActive(false);
  state_ = SuitcaseState::Hidden;
}

engine::async::Task<bool> SuitcaseView::StartMiniGame(std::int32_t orderValue) {
  Object().SetActive(true);
  cashCounter->SetOrder(orderValue);
  // A new source for each game, made before MiniGame starts because the flow copies it at its
  // beginning.
  miniGameResult_ = engine::async::CompletionSource<bool>();
  MiniGame().Forget();
  return miniGameResult_.GetTask();
}

engine::async::Task<> SuitcaseView::MiniGame() {
  // The flow ends quietly when the suitcase goes with its scene.
  const engine::Ref<SuitcaseView> self(this);
  auto result = miniGameResult_;
  state_ = SuitcaseState::Opening;
  // Puts notes moved in an earlier game back on their stacks before the lid opens.
  co_await moneyContainer->Prepare(config_, *zone);
  co_await capView->DoOpenAnimation();
  // The view may be destroyed during a wait, so members are touched again only after this check.
  if (!self.Alive()) co_return;
  state_ = SuitcaseState::Counting;
  moneyContainer->MoneyControl(true);
  tutor->StartTutorial();
  const bool counted = co_await cashCounter->MainTask();
  if (!self.Alive()) co_return;
  state_ = SuitcaseState::Closing;
  // Disabled before the lid moves, so a note still held flies back and none can be picked up while
  // it closes.
  moneyContainer->MoneyControl(false);
  tutor->EndMiniGame();
  co_await capView->DoCloseAnimation();
  if (!self.Alive()) co_return;
  state_ = SuitcaseState::Hidden;
  result.TrySetResult(counted);
  Object().SetActive(false);
}

}  // namespace game::payment::cash
