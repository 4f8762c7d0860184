#include "engine/ui/graphic.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* Graphic::GetRectTransform() const {
  if (RectTransform* rt = rect_.Get()) return rt;
  RectTransform* rt = GetComponent<RectTransform>();
  rect_ = rt;
  return rt;
}

Color Graphic::DrawColor(const DrawContext& context) const {
  Color c = color_ * tint_;
  c.a *= context.alpha;
  return c;
}

}  // namespace engine::ui
