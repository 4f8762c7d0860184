/*
 * Recolours the vertices of a UI image from colour keys kept in time order. The base image draws
 * first, then each quad vertex it appended is projected onto the gradient's direction and looked
 * up in the keys.
 */
#include "game/techart/gradient/ui_gradient.h"

#include <algorithm>
#include <cmath>

namespace game::techart {

ColorGradient::ColorGradient(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Stable, so keys with equal times keep their given order: two keys at 0.5 make a hard step from
  // the first colour to the second.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

engine::ui::Color ColorGradient::Evaluate(float position) const {
  if (keys_.empty()) return engine::ui::Color(1.0f);
  const float t = std::clamp(position, 0.0f, 1.0f);
  if (t <= keys_.front().time) return keys_.front().color;
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    if (t <= b.time) {
      const float span = b.time - a.time;
      // With keys at 0.2 and 0.6, t = 0.3 gives k = 0.25.
      const float k = span > 0.0f ? (t - a.time) / span : 1.0f;
      return a.color + (b.color - a.color) * k;
    }
  }
  return keys_.back().color;
}

void UIGradient::Populate(engine::ui::DrawList& out, const engine::ui::DrawContext& context) const {
  // Commands before this index belong to whatever was drawn earlier and must keep their colours.
  const std::size_t first = out.size();
  Image::Populate(out, context);
  const float s = std::sin(direction);
  const float c = std::cos(direction);
  for (std::size_t i = first; i < out.size(); ++i) {
    if (out[i].kind != engine::ui::DrawCommand::Kind::Quad) continue;
    for (engine::ui::UiVertex& v : out[i].quad) {
      // With direction 0, v = 1 reads the gradient at 1, while v = 0 gives -1, which Evaluate
      // clamps to 0.
      v.color = gradient.Evaluate(s * (2.0f * v.uv.x - 1.0f) + c * (2.0f * v.uv.y - 1.0f));
      v.color.a *= context.alpha;
    }
  }
}

}  // namespace game::techart
