#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/texture.h"

namespace engine::render {

// One glyph of a font atlas, in atlas pixels at the bake size. `offset` goes from the pen
// position on the baseline to the bottom-left corner of the glyph's quad (y up).
struct Glyph {
  char32_t codepoint = 0;
  glm::vec2 offset{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 uvBottomLeft{0.0f};
  glm::vec2 uvTopRight{0.0f};
  float advance = 0.0f;
};

// A TrueType font baked into a signed-distance-field atlas (R8, edge at 0.5), so one atlas
// draws crisp text at any size. Holds Latin-1 and a few symbols; other characters draw as '?'.
class Font {
 public:
  // Reads and bakes a .ttf file; on failure returns nothing and sets `error` (naming the file).
  static std::shared_ptr<Font> Load(const std::filesystem::path& path, std::string& error,
                                    float bakeSize = 48.0f);

  const std::string& Name() const { return name_; }
  float BakeSize() const { return bakeSize_; }
  // Distance in bake pixels covered by the field on each side of the edge.
  float SdfSpread() const { return spread_; }
  const TexturePtr& Atlas() const { return atlas_; }

  // Metrics for text of `size` pixels (the em height).
  float Ascent(float size) const { return ascent_ * size / bakeSize_; }
  float Descent(float size) const { return descent_ * size / bakeSize_; }  // negative
  float LineHeight(float size) const { return lineHeight_ * size / bakeSize_; }

  // The glyph of a character, or of '?' when the font has none; nullptr only for an empty font.
  const Glyph* Find(char32_t codepoint) const;
  float Kerning(char32_t a, char32_t b, float size) const;
  // Width of the widest line of `utf8` at `size`.
  float MeasureWidth(std::string_view utf8, float size) const;

 private:
  Font() = default;
  std::string name_;
  float bakeSize_ = 48.0f;
  float spread_ = 6.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineHeight_ = 0.0f;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<std::uint64_t, float> kerning_;  // bake pixels
  TexturePtr atlas_;
};

using FontPtr = std::shared_ptr<Font>;

// Decodes one UTF-8 character at `i` and advances `i`; malformed bytes give U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace engine::render
