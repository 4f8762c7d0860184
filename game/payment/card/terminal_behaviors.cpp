/*
 * Turns a key value into an object that edits or submits the amount typed on the terminal screen.
 * The provider picks the kind of key, the factory builds the behaviour, and PerformBehavior then
 * acts on the view. The typed string lives in the view, not in the behaviours, so separate key
 * presses build on one another.
 */
#include "game/payment/card/terminal_behaviors.h"

#include "game/payment/card/terminal_keys.h"
#include "game/payment/card/terminal_screen_view.h"

namespace game::payment::card {

void DigitKeyPressedBehavior::PerformBehavior() {
  std::string typed = view_.CurrentString();
  // The length of the order string caps the input: with "250" ordered and "25" typed, 2 < 3 lets
  // one more digit in, and the next press finds 3 >= 3 and changes nothing.
  if (typed.size() >= view_.OrderString().size()) return;
  typed += value_;
  view_.SetCurrentString(typed);
  view_.ShowAmount(TerminalScreenView::AmountText(typed));
}

void BackspacePressedBehavior::PerformBehavior() {
  std::string typed = view_.CurrentString();
  // pop_back on an empty string is undefined, so a press with nothing typed just writes the empty
  // string back.
  if (!typed.empty()) typed.pop_back();
  view_.SetCurrentString(typed);
  view_.ShowAmount(TerminalScreenView::AmountText(typed));
}

void ResetKeyPressedBehavior::PerformBehavior() {
  view_.SetCurrentString("");
  view_.ShowAmount(TerminalScreenView::kEmptyAmount);
}

void ConfirmPressedBehavior::PerformBehavior() {
  view_.ConfirmInputField();
}

// The behaviour holds a reference to the view, so the view must outlive the returned pointer; the
// same goes for the other three makers.
std::shared_ptr<ITerminalDisplayBehavior>
TerminalDisplayBehaviorFactory::DigitButtonPressedBehavior(TerminalScreenView& view,
                                                           std::string value) const {
  return std::make_shared<DigitKeyPressedBehavior>(view, std::move(value));
}
std::shared_ptr<ITerminalDisplayBehavior>
TerminalDisplayBehaviorFactory::ResetButtonPressedBehavior(TerminalScreenView& view) const {
  return std::make_shared<ResetKeyPressedBehavior>(view);
}
std::shared_ptr<ITerminalDisplayBehavior>
TerminalDisplayBehaviorFactory::BackspaceButtonPressedBehavior(TerminalScreenView& view) const {
  return std::make_shared<BackspacePressedBehavior>(view);
}
std::shared_ptr<ITerminalDisplayBehavior>
TerminalDisplayBehaviorFactory::ConfirmButtonPressedBehavior(TerminalScreenView& view) const {
  return std::make_shared<ConfirmPressedBehavior>(view);
}

std::shared_ptr<ITerminalDisplayBehavior> BehaviorGenerationProvider::GenerateBehaviour(
    std::int32_t value) const {
  // Relies on Zero to Nine being consecutive: 7 becomes the digit "7", while 10 to 12 go on to the
  // switch.
  if (value >= static_cast<std::int32_t>(TerminalButtonValues::Zero) &&
      value <= static_cast<std::int32_t>(TerminalButtonValues::Nine))
    return GenerateDigitNumberBehavior(value);
  switch (static_cast<TerminalButtonValues>(value)) {
    case TerminalButtonValues::Discard:
      return GenerateDiscardBehavior();
    case TerminalButtonValues::Backspace:
      return GenerateBackspaceBehavior();
    case TerminalButtonValues::Confirm:
      return GenerateConfirmBehavior();
    // Values such as -1 or 13 end here, so callers must check for null before performing the
    // behaviour.
    default:
      return nullptr;
  }
}

std::shared_ptr<ITerminalDisplayBehavior> BehaviorGenerationProvider::GenerateDigitNumberBehavior(
    std::int32_t value) const {
  // A value from 0 to 9 gives a one-character string, so each accepted press lengthens the typed
  // amount by exactly one.
  return factory_.DigitButtonPressedBehavior(view_, std::to_string(value));
}
std::shared_ptr<ITerminalDisplayBehavior> BehaviorGenerationProvider::GenerateDiscardBehavior()
    const {
  return factory_.ResetButtonPressedBehavior(view_);
}
std::shared_ptr<ITerminalDisplayBehavior> BehaviorGenerationProvider::GenerateBackspaceBehavior()
    const {
  return factory_.BackspaceButtonPressedBehavior(view_);
}
std::shared_ptr<ITerminalDisplayBehavior> BehaviorGenerationProvider::GenerateConfirmBehavior()
    const {
  return factory_.ConfirmButtonPressedBehavior(view_);
}

}  // namespace game::payment::card
