#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// A control that raises onClick when pressed and released over it while interactable.
class Button : public Selectable, public input::IPointerClickHandler {
 public:
  Event<> onClick;

  // Raises onClick as a click would (when interactable); for keyboard shortcuts and tests.
  void Press();

  void OnPointerClick(input::PointerEventData& data) override;
};

}  // namespace engine::ui
