/*
 * Raises onClick for pointer clicks and direct presses alike, while interactable.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::Press() {
  if (IsInteractable()) onClick();
}

void Button::OnPointerClick(input::PointerEventData&) {
  Press();
}

}  // namespace engine::ui
