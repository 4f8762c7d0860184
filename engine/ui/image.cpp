/*
 * Turns an image into one quad for the draw list. Populate first shrinks the local rectangle to
 * the sprite's aspect and then cuts it for the fill, so the fill is a fraction of the visible
 * sprite; only after that are the corners moved into world space.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Populate(DrawList& out, const DrawContext& context) const {
  const UiTransform* rt = GetUiTransform();
  if (rt == nullptr) return;
  ui::Rect r = rt->GetRect();
  ui::Rect uv = sprite_ ? sprite_->UvRect() : ui::Rect{{0.0f, 0.0f}, {1.0f, 1.0f}};

  if (preserveAspect_ && sprite_ && sprite_->rect.size.x > 0.0f && sprite_->rect.size.y > 0.0f &&
      r.size.x > 0.0f && r.size.y > 0.0f) {
    const float spriteAspect = sprite_->rect.size.x / sprite_->rect.size.y;
    const float rectAspect = r.size.x / r.size.y;
    glm::vec2 size = r.size;
    // A 2:1 sprite in a 100x100 rectangle becomes 100x50; with pivot 0.5 the spare 50 puts it 25
    // higher.
    if (spriteAspect > rectAspect) {
      size.y = r.size.x / spriteAspect;
    } else {
      size.x = r.size.y * spriteAspect;
    }
    // Kept about the pivot, as the rectangle is.
    const glm::vec2 pivot = rt->Pivot();
    r.position = r.position + (r.size - size) * pivot;
    r.size = size;
  }

  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0.0f) return;
    const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    const float keep = r.size[axis] * (1.0f - fillAmount_);
    // The texture window loses the same fraction as the rectangle, so the sprite is cut, not
    // squeezed.
    const float keepUv = uv.size[axis] * (1.0f - fillAmount_);
    // Left and Bottom share the value 0, so this branch serves both axes. At fill 0.25 a width of
    // 200 keeps its first 50; the other branch moves the start by 150.
    if (fillOrigin_ == FillOrigin::Left) {
      // Grows from the low edge: cut the high side.
      r.size[axis] -= keep;
      uv.size[axis] -= keepUv;
    } else {
      r.position[axis] += keep;
      r.size[axis] -= keep;
      uv.position[axis] += keepUv;
      uv.size[axis] -= keepUv;
    }
  }

  const Transform& t = GetTransform();
  const Color color = DrawColor(context);
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Quad;
  // The corner order must match DrawCommand::quad, and uvs must follow it.
  const glm::vec2 local[4] = {r.Min(), {r.XMin(), r.YMax()}, r.Max(), {r.XMax(), r.YMin()}};
  const glm::vec2 uvs[4] = {uv.Min(), {uv.XMin(), uv.YMax()}, uv.Max(), {uv.XMax(), uv.YMin()}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 world = t.TransformPoint({local[i], 0.0f});
    cmd.quad[static_cast<std::size_t>(i)] = {glm::vec2(world), uvs[i], color};
  }
  if (sprite_) cmd.texture = sprite_->texture;
  cmd.color = color;
  cmd.rect = rt->WorldRect();
  cmd.clip = context.clip;
  cmd.source = this;
  out.push_back(std::move(cmd));
}

}  // namespace engine::ui
