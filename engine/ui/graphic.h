#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class UiTransform;

// Something visible in a canvas: it has a colour and may take pointer hits. Needs a
// UiTransform on the same object; it is drawn in the order of the hierarchy (parents before
// children, siblings in sibling order), each drawn over what came before.
class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // The colour's alpha, for fades.
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  // Whether pointer hits stop at this graphic.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  // A multiplier on the colour that controls set to show their state (pressed, disabled);
  // separate from the colour so that neither overwrites the other.
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  // The UiTransform on the same object (nullptr: the graphic is not drawn).
  UiTransform* GetUiTransform() const;
  // The colour as drawn: colour × tint, alpha × the inherited alpha.
  Color DrawColor(const DrawContext& context) const;

  // Appends this graphic's draw commands.
  virtual void Populate(DrawList& out, const DrawContext& context) const = 0;

 protected:
  explicit Graphic(bool raycastTarget = true) : raycastTarget_(raycastTarget) {}

 private:
  mutable Ref<UiTransform> rect_;
  Color color_ = colors::kWhite;
  Color tint_ = colors::kWhite;
  bool raycastTarget_;
};

}  // namespace engine::ui
