#pragma once

#include "engine/input/handlers.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Tints of a control's target graphic by state.
struct ColorBlock {
  Color normal{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// The base of controls: interactable or not (itself and through its UI groups), and
// showing its state (normal, pressed, disabled) as a tint of its target graphic.
class Selectable : public Component,
                   public input::IPointerDownHandler,
                   public input::IPointerUpHandler,
                   public input::IPointerEnterHandler,
                   public input::IPointerExitHandler {
 public:
  enum class State { Normal, Pressed, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Its own flag, its UI groups, and being enabled on an active object.
  bool IsInteractable() const;

  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  State CurrentState() const;

  void OnPointerDown(input::PointerEventData& data) override;
  void OnPointerUp(input::PointerEventData& data) override;
  void OnPointerEnter(input::PointerEventData& data) override;
  void OnPointerExit(input::PointerEventData& data) override;

 protected:
  void OnCreate() override;
  void OnEnable() override { UpdateVisual(); }
  void OnDisable() override;
  // Keeps the tint right when a UI group changes interactability.
  void AfterUpdate() override { UpdateVisual(); }
  void UpdateVisual();

 private:
  Ref<Graphic> targetGraphic_;
  ColorBlock colors_;
  bool interactable_ = true;
  bool pressed_ = false;  // a pointer went down on it and has not come up
  bool inside_ = false;   // that pointer is over it
  bool targetChosen_ = false;
};

}  // namespace engine::ui
