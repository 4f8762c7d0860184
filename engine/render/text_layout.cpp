/*
 * Turns UTF-8 text into positioned glyph quads in a y-up box. SplitLines first cuts the text into
 * byte ranges with measured widths, and LayoutText then walks each range again to place its
 * glyphs. Widths have to be known beforehand because centre and right alignment derive the
 * starting x from them. Nothing is clipped: text larger than the box runs past its edges.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

namespace engine::render {
namespace {

struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;  // byte range, without the break
  float width = 0.0f;
};

// A prev of 0 marks the start of a line, where there is no pair to kern. A character without a
// glyph takes no width.
float Advance(const Font& font, char32_t prev, char32_t cp, float size, float scale) {
  const Glyph* g = font.Find(cp);
  if (g == nullptr) return 0.0f;
  return (prev != 0 ? font.Kerning(prev, cp, size) : 0.0f) + g->advance * scale;
}

// Splits into lines; when wrapping, breaks at the last space that keeps the line inside
// `maxWidth` (a single word wider than the box stays on its own line).
std::vector<Line> SplitLines(const Font& font, std::string_view text, float size, float scale,
                             bool wrap, float maxWidth) {
  std::vector<Line> lines;
  Line line;
  char32_t prev = 0;
  std::size_t lastSpace = std::string_view::npos;
  float widthAtSpace = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    // NextCodepoint moves i past the character, so its starting byte is kept for line ends and
    // break positions.
    const std::size_t at = i;
    const char32_t cp = NextCodepoint(text, i);
    if (cp == U'\n') {
      line.end = at;
      lines.push_back(line);
      line = Line{i, i, 0.0f};
      prev = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    const float adv = Advance(font, prev, cp, size, scale);
    // Spaces never trigger a break, so they may hang over the edge. With advances of 10, no
    // kerning and a width of 40, "ab cd" breaks when d would reach 50: "ab" is stored with width
    // 20 and "cd" is measured afresh as 20.
    if (wrap && cp != U' ' && line.width + adv > maxWidth && lastSpace != std::string_view::npos) {
      lines.push_back(Line{line.begin, lastSpace, widthAtSpace});
      // Restart the line after the space and measure what was already read.
      line = Line{lastSpace + 1, lastSpace + 1, 0.0f};
      prev = 0;
      // The latest space was just used, so the text carried over holds no other place to break.
      lastSpace = std::string_view::npos;
      for (std::size_t k = line.begin; k < at;) {
        const char32_t c = NextCodepoint(text, k);
        line.width += Advance(font, prev, c, size, scale);
        prev = c;
      }
      line.width += Advance(font, prev, cp, size, scale);
      prev = cp;
      continue;
    }
    if (cp == U' ') {
      lastSpace = at;
      widthAtSpace = line.width;
    }
    line.width += adv;
    prev = cp;
  }
  // The last line is stored even when empty, so empty text still measures one line high and a
  // trailing break adds a line.
  line.end = text.size();
  lines.push_back(line);
  return lines;
}

}  // namespace

glm::vec2 LayoutText(const Font& font, std::string_view text, const Rect2D& box,
                     const TextStyle& style, std::vector<GlyphQuad>& out) {
  const float size = style.size;
  // Glyph metrics are in baked units: a font baked at 48 and drawn at 24 has a scale of 0.5.
  const float scale = size / font.BakeSize();
  const auto lines = SplitLines(font, text, size, scale, style.wrap, box.Width());
  const float lineHeight = font.LineHeight(size) * style.lineSpacing;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float widest = 0.0f;
  for (const auto& l : lines) widest = std::max(widest, l.width);

  // Baseline of the first line.
  float top = box.max.y;
  // For a box from y 0 to 100 and a block 40 high, top is 70 for Middle and 40 for Bottom.
  if (style.vertical == VAlign::Middle) top = box.Center().y + blockHeight * 0.5f;
  if (style.vertical == VAlign::Bottom) top = box.min.y + blockHeight;
  // Extra line spacing is shared equally above and below: a line height of 20 at spacing 1.5 gives
  // 30, with 5 above the text.
  float baseline = top - font.Ascent(size) - (lineHeight - font.LineHeight(size)) * 0.5f;

  for (const auto& l : lines) {
    float x = box.min.x;
    if (style.horizontal == HAlign::Center) x = box.Center().x - l.width * 0.5f;
    if (style.horizontal == HAlign::Right) x = box.max.x - l.width;
    char32_t prev = 0;
    for (std::size_t i = l.begin; i < l.end;) {
      const char32_t cp = NextCodepoint(text, i);
      const Glyph* g = font.Find(cp);
      if (g == nullptr) continue;
      if (prev != 0) x += font.Kerning(prev, cp, size);
      // Glyphs without a width, such as a space, emit no quad but still move the pen.
      if (g->size.x > 0.0f) {
        GlyphQuad q;
        q.min = {x + g->offset.x * scale, baseline + g->offset.y * scale};
        q.max = q.min + g->size * scale;
        q.uvMin = g->uvBottomLeft;
        q.uvMax = g->uvTopRight;
        out.push_back(q);
      }
      x += g->advance * scale;
      prev = cp;
    }
    baseline -= lineHeight;
  }
  return {widest, blockHeight};
}

}  // namespace engine::render
