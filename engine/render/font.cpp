/*
 * Turns a TrueType file into a signed-distance-field glyph atlas with metrics and kerning, and
 * measures text with them. Load bakes a fixed character set at one size, packs the bitmaps into a
 * single texture and then records the kerning pairs; on failure it sets the error and returns
 * null. Metrics are stored in pixels at the bake size, so Kerning and MeasureWidth scale them by
 * size / bakeSize_. MeasureWidth decodes UTF-8 through NextCodepoint and looks each character up
 * with Find.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>

#include "engine/core/files.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine::render {
namespace {

// The first character fills the high 32 bits, so the pair (A, V) has a different key from (V, A).
std::uint64_t PairKey(char32_t a, char32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint64_t>(b);
}

// Printable ASCII, Latin-1 from 160 up (skipping the control codes between) and a few symbols.
// Characters not baked from here fall back to '?' in Find.
std::vector<char32_t> Charset() {
  std::vector<char32_t> set;
  for (char32_t c = 32; c < 127; ++c) set.push_back(c);
  for (char32_t c = 160; c < 256; ++c) set.push_back(c);
  for (char32_t c : {U'\u2022', U'\u2026', U'\u20AC', U'\u2190', U'\u2191', U'\u2192', U'\u2193',
                     U'\u2713', U'\u2715', U'\u2605', U'\uFFFD'})
    set.push_back(c);
  return set;
}

}  // namespace

// Needs i < s.size() and moves i on by at least one byte, so decoding loops end even on malformed
// input, which yields U+FFFD. For example, E2 82 AC starts with cp = 2, becomes 0x82 and then
// 0x20AC.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return U'\uFFFD';
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte isn't consumed: the next call decodes it as a start of its own, so a
    // valid character after a truncated sequence survives.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return U'\uFFFD';
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, std::string& error,
                                 float bakeSize) {
  const auto bytes = files::ReadAll(path);
  if (!bytes) {
    error = "cannot read font file " + path.string();
    return nullptr;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
  stbtt_fontinfo info;
  // stb_truetype keeps pointing into this buffer, so `bytes` must outlive every call that uses
  // `info`.
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
    error = "not a TrueType font: " + path.string();
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->name_ = path.stem().string();
  font->bakeSize_ = bakeSize;
  // How far, in pixels, the distance field reaches beyond the outline: 6 for a bake size of 48,
  // and never below 2.
  font->spread_ = std::max(2.0f, std::round(bakeSize / 8.0f));
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(descent) * scale;
  // Descent is normally negative in the font's metrics, so subtracting it adds the depth below the
  // baseline.
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;

  struct Baked {
    Glyph glyph;
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
  };
  const int padding = static_cast<int>(font->spread_);
  const unsigned char onEdge = 128;
  // The value falls from 128 on the outline to 0 at the full spread: with a spread of 6 it drops
  // about 21.3 per pixel, using up the padding exactly.
  const float distScale = 128.0f / font->spread_;
  std::vector<Baked> baked;
  std::vector<int> indices;
  for (char32_t cp : Charset()) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means the font lacks the character. Space is kept regardless, for its advance.
    if (index == 0 && cp != U' ') continue;
    Baked b;
    b.glyph.codepoint = cp;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
    b.glyph.advance = static_cast<float>(advance) * scale;
    int xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, index, padding, onEdge, distScale, &b.w,
                                           &b.h, &xoff, &yoff);
    if (sdf != nullptr) {
      b.pixels.assign(sdf, sdf + static_cast<std::ptrdiff_t>(b.w) * b.h);
      stbtt_FreeSDF(sdf, nullptr);
      // stb measures yoff downwards from the baseline to the bitmap's top, while offset is the
      // bottom-left corner with y up: yoff = -20 and h = 26 give -6.
      b.glyph.offset = {static_cast<float>(xoff), -static_cast<float>(yoff + b.h)};
      b.glyph.size = {static_cast<float>(b.w), static_cast<float>(b.h)};
    } else {
      // Glyphs without an outline, such as space, get no bitmap; zero width makes the packing skip
      // them while their advance remains.
      b.w = b.h = 0;
    }
    baked.push_back(std::move(b));
    indices.push_back(index);
  }
  // Shelf packing, tallest first.
  std::vector<std::size_t> order(baked.size());
  // Sorts positions rather than `baked` itself, which must stay parallel to `indices` and `at`.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return baked[a].h > baked[b].h; });
  const int atlasWidth = 1024;
  std::vector<glm::ivec2> at(baked.size());
  // A one-pixel gap around each glyph keeps linear filtering from picking up a neighbour.
  int x = 1, y = 1, shelf = 0;
  for (auto i : order) {
    const Baked& b = baked[i];
    if (b.w == 0) continue;
    // The row is full: start a new shelf below the tallest glyph of this one.
    if (x + b.w + 1 > atlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    at[i] = {x, y};
    x += b.w + 1;
    shelf = std::max(shelf, b.h);
  }
  // Doubles until every shelf and the last gap fit, so a needed height of 300 gives 512.
  int atlasHeight = 1;
  while (atlasHeight < y + shelf + 1) atlasHeight *= 2;
  auto atlas = std::make_shared<Texture>(atlasWidth, atlasHeight, TextureFormat::R8);
  atlas->filter = TextureFilter::Linear;
  atlas->wrap = TextureWrap::Clamp;
  auto& pixels = atlas->MutablePixels();
  const float w = static_cast<float>(atlasWidth), h = static_cast<float>(atlasHeight);
  for (std::size_t i = 0; i < baked.size(); ++i) {
    Baked& b = baked[i];
    for (int row = 0; row < b.h; ++row) {
      std::copy_n(
          b.pixels.begin() + static_cast<std::ptrdiff_t>(row) * b.w, b.w,
          pixels.begin() + static_cast<std::ptrdiff_t>(at[i].y + row) * atlasWidth + at[i].x);
    }
    // Row at[i].y holds the glyph's top: it is the lower v.
    b.glyph.uvBottomLeft = {static_cast<float>(at[i].x) / w, static_cast<float>(at[i].y + b.h) / h};
    b.glyph.uvTopRight = {static_cast<float>(at[i].x + b.w) / w, static_cast<float>(at[i].y) / h};
    font->glyphs_[b.glyph.codepoint] = b.glyph;
  }
  // Tries every ordered pair but stores only non-zero kerning; Kerning reads a missing pair as 0.
  for (std::size_t i = 0; i < baked.size(); ++i) {
    for (std::size_t j = 0; j < baked.size(); ++j) {
      const int k = stbtt_GetGlyphKernAdvance(&info, indices[i], indices[j]);
      if (k != 0) {
        font->kerning_[PairKey(baked[i].glyph.codepoint, baked[j].glyph.codepoint)] =
            static_cast<float>(k) * scale;
      }
    }
  }
  font->atlas_ = std::move(atlas);
  return font;
}

// Returns null only when the font has neither the character nor '?'.
const Glyph* Font::Find(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find(U'?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::Kerning(char32_t a, char32_t b, float size) const {
  if (kerning_.empty()) return 0.0f;
  auto it = kerning_.find(PairKey(a, b));
  return it == kerning_.end() ? 0.0f : it->second * size / bakeSize_;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  float widest = 0.0f, line = 0.0f;
  char32_t prev = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodepoint(utf8, i);
    if (cp == U'\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      // Kerning doesn't reach across a line break.
      prev = 0;
      continue;
    }
    const Glyph* g = Find(cp);
    if (g == nullptr) continue;
    if (prev != 0) line += Kerning(prev, cp, size);
    line += g->advance * size / bakeSize_;
    prev = cp;
  }
  // The last line has no newline to close it, so it is compared here.
  return std::max(widest, line);
}

}  // namespace engine::render
