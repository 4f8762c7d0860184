/*
 * Runs the terminal's display: which of three screens is shown, what has been typed, and whether
 * it matches the fare. SetOrder stores the fare's digits, key values reach a generated behaviour
 * through ButtonClick, and ConfirmInputField announces the comparison to its listeners.
 * DoScreenFlow then plays the screens that follow a confirmation, and RestartScreen returns to
 * entry. Initialize has to come first, since it makes the behaviour provider and the facade.
 */
#include "game/payment/card/terminal_screen_view.h"

#include "engine/core/log.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game::payment::card {
namespace {

void Show(engine::Component* screen, bool shown) {
  if (screen) screen->Object().SetActive(shown);
}

}  // namespace

void TerminalDisplayFacade::Initialize() {
  Show(paymentScreen_, true);
  Show(connectingScreen_, false);
  Show(resultScreen_, false);
}

void TerminalDisplayFacade::RestartScreen() {
  Show(connectingScreen_, false);
  Show(resultScreen_, false);
  Show(paymentScreen_, true);
}

std::string TerminalScreenView::AmountText(const std::string& digits) {
  // Digits "37" give "$37,00"; the ",00" is fixed text, so only whole amounts can be shown.
  return digits.empty() ? std::string(kEmptyAmount) : "$" + digits + ",00";
}

void TerminalScreenView::Initialize() {
  behaviorProvider_ = std::make_unique<BehaviorGenerationProvider>(*this);
  displayFacade_ =
      std::make_unique<TerminalDisplayFacade>(paymentScreen, connectingScreen, resultScreen);
  currentString_.clear();
  orderString_.clear();
  displayFacade_->Initialize();
}

void TerminalScreenView::SetOrder(std::int32_t orderValue) {
  // Fares are never negative; one that is would have a sign no key can type and the
  // payment could never end, so it is taken as 0.
  if (orderValue < 0) {
    engine::log::Error("Terminal fare {} is negative; 0 is asked instead", orderValue);
    orderValue = 0;
  }
  if (orderAmount) orderAmount->text = "$" + std::to_string(orderValue);
  if (paymentScreen) paymentScreen->ResetScreen();
  ShowAmount(kEmptyAmount);
  // The judgement compares text, so the fare is kept as plain digits: 37 becomes "37", and typed
  // digits "037" would not match it.
  orderString_ = std::to_string(orderValue);
}

void TerminalScreenView::ButtonClick(std::int32_t value) {
  if (!behaviorProvider_) return;  // not initialised
  auto behavior = behaviorProvider_->GenerateBehaviour(value);
  if (!behavior) return;
  currentBehavior_ = std::move(behavior);
  currentBehavior_->PerformBehavior();
}

void TerminalScreenView::ConfirmInputField() {
  OnInputResult.Invoke(currentString_ == orderString_);
}

engine::async::Task<> TerminalScreenView::RestartScreen() {
  // orderString_ is left alone, so the next try is judged against the same fare.
  currentString_.clear();
  ShowAmount(kEmptyAmount);
  if (displayFacade_) displayFacade_->RestartScreen();
  return engine::async::CompletedTask();
}

void TerminalScreenView::ShowAmount(const std::string& text) {
  if (inputField) inputField->text = text;
}

engine::async::Task<> TerminalScreenView::DoScreenFlow(bool result) {
  // The view can be destroyed while the connecting animation is awaited; this reference lets the
  // flow stop before it touches members again.
  const engine::Ref<TerminalScreenView> self(this);
  Show(paymentScreen, false);
  Show(connectingScreen, true);
  if (connectingScreen) co_await connectingScreen->DoConnectingScreenFlow();
  if (!self) co_return;
  Show(connectingScreen, false);
  Show(resultScreen, true);
  if (resultScreen) co_await resultScreen->DoResultScreenFlow(result);
}

engine::async::Task<> TerminalScreenView::DoEndScreenFlow() {
  return resultScreen ? resultScreen->DoEndScreenFlow() : engine::async::CompletedTask();
}

engine::async::Task<> TerminalScreenView::Finished() {
  return resultScreen ? resultScreen->Finished() : engine::async::CompletedTask();
}

}  // namespace game::payment::card
