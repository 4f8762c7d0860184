#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/font.h"
#include "engine/render/rect2d.h"

namespace engine::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 24.0f;  // em height in pixels (or world units for world-space text)
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;
  bool wrap = false;         // break lines at spaces to fit the box width
  float lineSpacing = 1.0f;  // multiplies the font's line height
};

// One glyph placed on the page (y up).
struct GlyphQuad {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 uvMin{0.0f};  // at min
  glm::vec2 uvMax{0.0f};  // at max
};

// Lays `utf8` out in `box`: lines split at '\n' (and at spaces when wrapping), each line
// aligned horizontally, the block aligned vertically. Appends one quad per visible glyph.
// Returns the size of the laid-out block.
glm::vec2 LayoutText(const Font& font, std::string_view utf8, const Rect2D& box,
                     const TextStyle& style, std::vector<GlyphQuad>& out);

}  // namespace engine::render
