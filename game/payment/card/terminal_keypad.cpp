/*
 * Carries a pointer press on a key through the key's own event to the keypad's OnButtonClicked,
 * while a tween squashes the key. Keys start disabled, so ActivateInput(true) is needed before a
 * press counts.
 */
#include "game/payment/card/terminal_keypad.h"

#include "engine/tween/transform_tweens.h"

namespace game::payment::card {

void TerminalButton::Press() {
  if (!canClick_) return;
  // Listeners run before the key sinks, and one that disables input here does not stop the
  // animation, as canClick_ has already been tested.
  OnButtonClick.Invoke(myValue);
  ScaleTo(kPressedScale);
}

void TerminalButton::Release() {
  ScaleTo(1.0f);
}

void TerminalButton::ScaleTo(float y) {
  // A quick release must not leave the key half-sunk under a press tween still running.
  scaleTween_.Kill(false);
  scaleTween_ = engine::tween::ScaleY(GetTransform(), y, kPressDuration);
}

void TerminalButton::OnPointerDown(engine::input::PointerEventData&) {
  Press();
}

void TerminalButton::OnPointerUp(engine::input::PointerEventData&) {
  Release();
}

void TerminalButtonsView::Initialize() {
  // Empty slots in the list are skipped; a second Initialize without Dispose would add the handler
  // again.
  for (TerminalButton* button : buttons)
    if (button) button->OnButtonClick.Add(this, &TerminalButtonsView::ButtonClickHandler);
}

void TerminalButtonsView::ButtonClickHandler(TerminalButtonValues value) {
  OnButtonClicked.Invoke(value);
}

void TerminalButtonsView::ActivateInput(bool isActive) {
  for (TerminalButton* button : buttons)
    if (button) button->SetCanClick(isActive);
}

void TerminalButtonsView::Dispose() {
  for (TerminalButton* button : buttons)
    if (button) button->OnButtonClick.Remove(this, &TerminalButtonsView::ButtonClickHandler);
}

}  // namespace game::payment::card
