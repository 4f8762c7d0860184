/*
 * Runs a card payment from showing the terminal to hiding it again. Keypad presses go to the
 * display; its judgement comes back as an event and starts DoResultFlow, which plays the parts one
 * after another. A right amount zooms out, slides the card, zooms back, prints the receipt and
 * completes the task StartMiniGame returned. A wrong one goes back to entry with that task still
 * pending. Parts that are null are skipped.
 */
#include "game/payment/card/terminal_view.h"

#include "engine/core/log.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/services/haptics/haptic_queue.h"

namespace game::payment::card {

void TerminalView::Initialize(const TerminalConfiguration& config) {
  if (cameraController) cameraController->Initialize(config);
  if (bankCard) bankCard->Initialize(config);
  if (buttonsView) buttonsView->Initialize();
  if (screenView) screenView->Initialize();
  if (checkView) checkView->Initialize(config);
  if (buttonsView) buttonsView->OnButtonClicked.Add(this, &TerminalView::ButtonClickHandler);
  if (screenView) screenView->OnInputResult.Add(this, &TerminalView::InputResultHandler);
  Object().SetActive(false);
}

engine::async::Task<bool> TerminalView::StartMiniGame(std::int32_t orderValue) {
  engine::log::Info("Terminal mini game started");
  // A start over an unfinished one: the earlier wait ends (as cancelled) instead of
  // hanging for ever.
  if (!miniGameResult_.IsCompleted()) miniGameResult_.TrySetCanceled();
  ResetView();
  Object().SetActive(true);
  if (buttonsView) buttonsView->ActivateInput(true);
  // Must follow ResetView: SetOrder leaves the typed digits alone, so digits from an earlier game
  // would otherwise be judged with the new ones.
  if (screenView) screenView->SetOrder(orderValue);
  miniGameResult_ = engine::async::CompletionSource<bool>();
  return miniGameResult_.GetTask();
}

void TerminalView::ButtonClickHandler(TerminalButtonValues value) {
  if (screenView) screenView->ButtonClick(static_cast<std::int32_t>(value));
  haptics::HapticQueue::EnqueueHaptic(haptics::ImpactValue::ImpactLight);
}

void TerminalView::InputResultHandler(bool result) {
  // The event handler does not await the flow; the member keeps it where ResultFlow can report it.
  resultFlow_ = DoResultFlow(result);
  resultFlow_.Forget();
}

void TerminalView::ResetView() {
  if (checkView) checkView->ResetView();
  if (bankCard) bankCard->ResetView();
  if (screenView) screenView->RestartScreen().Forget();
}

engine::async::Task<> TerminalView::DoResultFlow(bool result) {
  const engine::Ref<TerminalView> self(this);
  // Within the confirming press: no second confirmation can follow.
  if (buttonsView) buttonsView->ActivateInput(false);
  if (screenView) co_await screenView->DoScreenFlow(result);
  if (!self) co_return;
  if (result) {
    if (cameraController) co_await cameraController->DoCameraFov(CameraFovAction::MakeWide);
    if (!self) co_return;
    if (bankCard) co_await bankCard->DoBankCardFlow();
    if (!self) co_return;
    if (cameraController) co_await cameraController->DoCameraFov(CameraFovAction::MakeNarrow);
    if (!self) co_return;
    if (screenView) co_await screenView->DoEndScreenFlow();
    if (!self) co_return;
    if (checkView) co_await checkView->PrintCheck();
    if (!self) co_return;
    if (screenView) co_await screenView->Finished();
    if (!self) co_return;
    Object().SetActive(false);
    // The terminal is hidden first, so code resumed by this result finds it already inactive.
    miniGameResult_.TrySetResult(true);
  } else {
    if (screenView) co_await screenView->RestartScreen();
    if (!self) co_return;
    // Keys come back only after the entry screen is restored, so no press can change the amount
    // during the judgement.
    if (buttonsView) buttonsView->ActivateInput(true);
  }
}

}  // namespace game::payment::card
