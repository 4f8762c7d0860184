/*
 * Draws panel, glow and coin sprites pixel by pixel and keeps the results for later requests. Each
 * drawing function builds a key from its arguments, locks the cache and returns a stored sprite if
 * one matches; otherwise it fills a new texture and stores the sprite. Panel and glow take their
 * shape from a signed distance, negative inside, that is turned into alpha.
 */
#include "game/ui/look/neon_look.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/texture.h"

namespace game::ui::look {

namespace {

using engine::ui::Color;

// Signed distance from a point to a rounded rectangle centred at the origin.
float RoundedBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
  // q is the point, folded into one quadrant and measured from the centre of the corner circle.
  // With half 10 × 10 and radius 4, the edge point (10, 0) gives q (4, -6) and distance 0, and the
  // centre gives -10.
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
  const glm::vec2 outside = glm::max(q, glm::vec2(0.0f));
  return std::sqrt(outside.x * outside.x + outside.y * outside.y) +
         std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Blends colours with straight alpha: 0.5 over 0.5 gives 0.75, and the top colour weighs two
// thirds.
Color Over(Color top, Color bottom) {
  const float a = top.a + bottom.a * (1.0f - top.a);
  // With both layers fully transparent, return before the division by a.
  if (a <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const glm::vec3 rgb =
      (glm::vec3(top) * top.a + glm::vec3(bottom) * bottom.a * (1.0f - top.a)) / a;
  return {rgb, a};
}

using Key = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, int>;

// Rounds to thousandths so that floats can serve as whole-number key parts; 0.5 becomes 500.
int Q(float v) {
  return static_cast<int>(std::lround(v * 1000.0f));
}

// Held through both lookup and drawing, so two threads cannot change the map at once or draw the
// same sprite twice.
std::mutex cacheMutex;
std::map<Key, engine::ui::Sprite>& Cache() {
  static std::map<Key, engine::ui::Sprite> cache;
  return cache;
}

}  // namespace

engine::ui::Sprite RoundedPanel(glm::vec2 size, float radius, Color fill, Color border,
                                float borderWidth, float pixelsPerUnit) {
  // The leading number keeps the shapes apart: 0 for panels, 1 for glows, 2 for coins.
  const Key key{0,
                Q(size.x),
                Q(size.y),
                Q(radius),
                Q(fill.r),
                Q(fill.g),
                Q(fill.b),
                Q(fill.a),
                Q(border.r),
                Q(border.g),
                Q(border.b),
                Q(border.a),
                Q(borderWidth * pixelsPerUnit)};
  std::lock_guard lock(cacheMutex);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  const int w = std::max(2, static_cast<int>(std::lround(size.x * pixelsPerUnit)));
  const int h = std::max(2, static_cast<int>(std::lround(size.y * pixelsPerUnit)));
  const float r = radius * pixelsPerUnit;
  const float bw = borderWidth * pixelsPerUnit;
  auto texture = engine::ui::Texture::Create("RoundedPanel", w, h, engine::ui::colors::kClear);
  const glm::vec2 half(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f - half.x,
                        static_cast<float>(y) + 0.5f - half.y);
      const float d = RoundedBoxDistance(p, half - glm::vec2(0.5f), r);
      // Along the straight sides the outermost pixels have d 0 and get half coverage; one pixel
      // further in, d is -1 and coverage is full.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      // Inside the border: a slight vertical sheen on the fill.
      const float sheen = 1.0f + 0.08f * (static_cast<float>(y) / static_cast<float>(h) - 0.5f);
      Color inner{glm::vec3(fill) * sheen, fill.a};
      // The border fades in over one pixel: with bw 3, the mix is 0 at d -3.5, 0.5 at -3 and 1 at
      // -2.5.
      const float borderMix = std::clamp(d + bw + 0.5f, 0.0f, 1.0f);
      // Without this test a border width of zero would still tint the edge pixels, where the mix
      // is 0.5.
      Color c = bw > 0.0f ? glm::mix(inner, border, borderMix) : inner;
      c.a *= coverage;
      texture->SetPixel(x, y, c);
    }
  }
  auto sprite = engine::ui::Sprite::Whole(texture);
  Cache().emplace(key, sprite);
  return sprite;
}

engine::ui::Sprite SoftGlow(glm::vec2 size, float radius, float spread, Color color,
                            float pixelsPerUnit) {
  const Key key{1,          Q(size.x),  Q(size.y),  Q(radius),  Q(spread),
                Q(color.r), Q(color.g), Q(color.b), Q(color.a), Q(pixelsPerUnit),
                0,          0,          0};
  std::lock_guard lock(cacheMutex);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  const int w = std::max(2, static_cast<int>(std::lround(size.x * pixelsPerUnit)));
  const int h = std::max(2, static_cast<int>(std::lround(size.y * pixelsPerUnit)));
  // At least one pixel, because the fade divides by s.
  const float s = std::max(1.0f, spread * pixelsPerUnit);
  const float r = radius * pixelsPerUnit;
  auto texture = engine::ui::Texture::Create("SoftGlow", w, h, engine::ui::colors::kClear);
  const glm::vec2 half(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f - half.x,
                        static_cast<float>(y) + 0.5f - half.y);
      // The solid shape is drawn in by s on each side, so that the fade ends near the texture's
      // edge.
      const float d = RoundedBoxDistance(p, half - glm::vec2(s), r);
      const float t = std::clamp(1.0f - d / s, 0.0f, 1.0f);
      // Squaring makes the fade drop quickly at first: halfway out, t is 0.5 and the factor is
      // 0.25.
      const float a = d <= 0.0f ? 1.0f : t * t;
      texture->SetPixel(x, y, {glm::vec3(color), color.a * a});
    }
  }
  auto sprite = engine::ui::Sprite::Whole(texture);
  Cache().emplace(key, sprite);
  return sprite;
}

engine::ui::Sprite Coin(int pixels) {
  const Key key{2, pixels, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::lock_guard lock(cacheMutex);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  const int n = std::max(8, pixels);
  auto texture = engine::ui::Texture::Create("Coin", n, n, engine::ui::colors::kClear);
  const float c = static_cast<float>(n) * 0.5f;
  const Color rim{0.78f, 0.45f, 0.02f, 1.0f};
  const Color gold{1.0f, 0.80f, 0.16f, 1.0f};
  const Color shine{1.0f, 0.96f, 0.70f, 1.0f};
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
      const float d = std::sqrt(p.x * p.x + p.y * p.y);
      const float coverage = std::clamp(c - d, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      // For a 100 pixel coin c is 50, so the rim starts 42 from the centre and the inner ring lies
      // between 28.5 and 33.5.
      const float rimWidth = c * 0.16f;
      Color col = d > c - rimWidth ? rim : gold;
      // An inner ring and a light from the upper left.
      if (std::abs(d - c * 0.62f) < c * 0.05f) col = rim;
      // Reaches 1 towards the upper left and is 0.5 at the centre; once squared and scaled, the
      // shine is about 9% at the centre and at most 35%.
      const float light = std::clamp((-p.x + p.y) / (c * 2.0f) + 0.5f, 0.0f, 1.0f);
      col = glm::mix(col, shine, 0.35f * light * light);
      col.a = coverage;
      texture->SetPixel(x, y, Over(col, engine::ui::colors::kClear));
    }
  }
  auto sprite = engine::ui::Sprite::Whole(texture);
  Cache().emplace(key, sprite);
  return sprite;
}

}  // namespace game::ui::look
