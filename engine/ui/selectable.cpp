/*
 * Works out a control's state from its flags, its groups and pointer events, and shows it as a
 * tint. Setters and handlers change flags and then call UpdateVisual, which computes the state
 * afresh, so no stored state can go stale. Pressed needs both the press and the pointer inside:
 * sliding off a held control shows it normal, and sliding back shows it pressed.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/ui_group.h"

namespace engine::ui {

void Selectable::OnCreate() {
  UpdateVisual();
}

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  // Forgets the press, so making the control interactable again does not show it pressed.
  if (!value) pressed_ = false;
  UpdateVisual();
}

bool Selectable::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && GroupsAllowInteraction(Object());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* old = targetGraphic_.Get(); old != nullptr && old != graphic) {
    // This control stops updating the old graphic, which would otherwise keep its last tint.
    old->SetTint(colors::kWhite);
  }
  targetGraphic_ = graphic;
  // Set even for a null graphic, so UpdateVisual does not fall back to the object's own.
  targetChosen_ = true;
  UpdateVisual();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  UpdateVisual();
}

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  return pressed_ && inside_ ? State::Pressed : State::Normal;
}

void Selectable::UpdateVisual() {
  // Without a chosen target, the graphic on the same object.
  if (!targetChosen_ && !targetGraphic_ && Created()) targetGraphic_ = Attached<Graphic>();
  Graphic* g = targetGraphic_.Get();
  if (g == nullptr) return;
  switch (CurrentState()) {
    case State::Normal:
      g->SetTint(colors_.normal);
      break;
    case State::Pressed:
      g->SetTint(colors_.pressed);
      break;
    case State::Disabled:
      g->SetTint(colors_.disabled);
      break;
  }
}

void Selectable::OnDisable() {
  pressed_ = inside_ = false;
  UpdateVisual();
}

void Selectable::OnPointerDown(input::PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  inside_ = true;
  UpdateVisual();
}

void Selectable::OnPointerUp(input::PointerEventData&) {
  pressed_ = false;
  UpdateVisual();
}

void Selectable::OnPointerEnter(input::PointerEventData&) {
  inside_ = true;
  UpdateVisual();
}

void Selectable::OnPointerExit(input::PointerEventData&) {
  inside_ = false;
  UpdateVisual();
}

}  // namespace engine::ui
