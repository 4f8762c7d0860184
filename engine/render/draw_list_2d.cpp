/*
 * Batches 2D quads into one vertex list, one index list and a list of commands that each cover a
 * run of indices. The Add methods build corners and uvs and hand them to Push, which asks Begin
 * for a command and appends the geometry. Text goes the same way, one quad per laid-out glyph. The
 * clip stack is read as each quad is added, so a clip affects later quads only.
 */
#include "engine/render/draw_list_2d.h"

namespace engine::render {

// Reuses only the newest command, since merging into an older one would change the drawing order.
// Two plain rectangles in a row under the same clip share one command of 12 indices. The returned
// reference is good only until another command is appended.
DrawList2D::Command& DrawList2D::Begin(const Texture* texture, Mode mode) {
  const Rect2D* clip = CurrentClip();
  if (!commands_.empty()) {
    Command& last = commands_.back();
    const bool sameClip =
        last.clipped == (clip != nullptr) && (clip == nullptr || last.clip == *clip);
    if (last.texture == texture && last.mode == mode && sameClip) {
      return last;
    }
  }
  Command c;
  c.texture = texture;
  c.mode = mode;
  c.clipped = clip != nullptr;
  if (clip != nullptr) c.clip = *clip;
  c.firstIndex = static_cast<std::uint32_t>(indices_.size());
  commands_.push_back(c);
  return commands_.back();
}

void DrawList2D::Push(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                      const glm::vec4& color, const Texture* texture, Mode mode) {
  const Rect2D* clip = CurrentClip();
  // Leaves before Begin, so a fully clipped quad adds no empty command.
  if (clip != nullptr && clip->Empty()) return;
  Command& c = Begin(texture, mode);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) {
    vertices_.push_back(
        {corners[static_cast<std::size_t>(i)], uvs[static_cast<std::size_t>(i)], color});
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2; indices count from the start of
  // the whole vertex list, not from the command.
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  c.indexCount += 6;
}

void DrawList2D::AddRect(const Rect2D& r, const glm::vec4& color) {
  if (r.Empty() || color.a <= 0.0f) return;
  Push({r.min, glm::vec2(r.min.x, r.max.y), r.max, glm::vec2(r.max.x, r.min.y)},
       {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)}, color, nullptr,
       Mode::Image);
}

// The side bars stop short of the top and bottom bars, so a translucent colour isn't blended twice
// at the corners.
void DrawList2D::AddRectOutline(const Rect2D& r, const glm::vec4& color, float t) {
  AddRect({r.min, {r.max.x, r.min.y + t}}, color);
  AddRect({{r.min.x, r.max.y - t}, r.max}, color);
  AddRect({{r.min.x, r.min.y + t}, {r.min.x + t, r.max.y - t}}, color);
  AddRect({{r.max.x - t, r.min.y + t}, {r.max.x, r.max.y - t}}, color);
}

void DrawList2D::AddImage(const Rect2D& r, const Texture* texture, const glm::vec4& tint,
                          const Rect2D& uv) {
  if (r.Empty() || tint.a <= 0.0f) return;
  Push({r.min, glm::vec2(r.min.x, r.max.y), r.max, glm::vec2(r.max.x, r.min.y)},
       {uv.min, glm::vec2(uv.min.x, uv.max.y), uv.max, glm::vec2(uv.max.x, uv.min.y)}, tint,
       texture, Mode::Image);
}

void DrawList2D::AddQuad(const std::array<glm::vec2, 4>& corners,
                         const std::array<glm::vec2, 4>& uvs, const glm::vec4& color,
                         const Texture* texture) {
  if (color.a <= 0.0f) return;
  Push(corners, uvs, color, texture, Mode::Image);
}

glm::vec2 DrawList2D::AddText(const Font& font, std::string_view utf8, const Rect2D& box,
                              const TextStyle& style, const glm::vec4& color) {
  glyphScratch_.clear();
  const glm::vec2 size = LayoutText(font, utf8, box, style, glyphScratch_);
  // Checked after the layout, because callers get the size even of invisible text.
  if (color.a <= 0.0f || style.size <= 0.0f) return size;
  for (const auto& q : glyphScratch_) {
    Push({q.min, glm::vec2(q.min.x, q.max.y), q.max, glm::vec2(q.max.x, q.min.y)},
         {q.uvMin, glm::vec2(q.uvMin.x, q.uvMax.y), q.uvMax, glm::vec2(q.uvMax.x, q.uvMin.y)},
         color, font.Atlas().get(), Mode::Text);
  }
  return size;
}

void DrawList2D::AddText(const Font& font, std::string_view utf8, glm::vec2 baselineLeft,
                         float size, const glm::vec4& color) {
  const float ascent = font.Ascent(size);
  // The box's top is one ascent above the requested baseline: ascent 18 and baseline 100 put it at
  // 118. The other extents are huge so that they leave the text room.
  Rect2D box{{baselineLeft.x, baselineLeft.y - 1e6f},
             {baselineLeft.x + 1e6f, baselineLeft.y + ascent}};
  TextStyle style;
  style.size = size;
  AddText(font, utf8, box, style, color);
}

void DrawList2D::PushClip(const Rect2D& rect) {
  // Intersecting with the enclosing clip keeps nested content inside every outer rectangle.
  clips_.push_back(clips_.empty() ? rect : clips_.back().Intersect(rect));
}

void DrawList2D::PopClip() {
  // A pop without a matching push is ignored.
  if (!clips_.empty()) clips_.pop_back();
}

void DrawList2D::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  // A clip left pushed would otherwise cut what is added after the clear.
  clips_.clear();
}

}  // namespace engine::render
