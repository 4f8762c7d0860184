/*
 * Slides the card from startPos to finalPos with a tween; Initialize comes first, since it sets
 * the slide time and hides the card at its start.
 */
#include "game/payment/card/bank_card_view.h"

#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/app/extensions/task_extensions.h"

namespace game::payment::card {

using app::TaskExtensions;

void BankCardView::Initialize(const TerminalConfiguration& config) {
  duration = config.cardSlideDuration;
  ResetView();
}

engine::async::Task<> BankCardView::DoBankCardFlow() {
  Object().SetActive(true);
  // With no end point the card stays visible where it is and the task completes at once.
  if (!finalPos) co_return;
  co_await TaskExtensions::AwaitTween(
      engine::tween::Move(GetTransform(), finalPos->Position(), duration));
}

void BankCardView::ResetView() {
  if (startPos) GetTransform().SetPosition(startPos->Position());
  Object().SetActive(false);
}

}  // namespace game::payment::card
