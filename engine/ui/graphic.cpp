/*
 * Caches a graphic's transform and computes its drawn colour.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui {

UiTransform* Graphic::GetUiTransform() const {
  // While the cached reference is empty the lookup runs again, so a transform added later is still
  // found.
  if (UiTransform* rt = rect_.Get()) return rt;
  UiTransform* rt = Attached<UiTransform>();
  rect_ = rt;
  return rt;
}

Color Graphic::DrawColor(const DrawContext& context) const {
  Color c = color_ * tint_;
  c.a *= context.alpha;
  return c;
}

}  // namespace engine::ui
