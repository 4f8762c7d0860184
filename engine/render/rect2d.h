/*
 * Pixel rectangle arithmetic on a min and a max corner, stored as given.
 */
#pragma once

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine::render {

// A screen rectangle in pixels; y grows upwards (origin at the bottom-left of the screen).
struct Rect2D {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  static Rect2D FromPositionSize(glm::vec2 position, glm::vec2 size) {
    return {position, position + size};
  }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  // Edges count as inside, so a rectangle of zero size still contains its corner although Empty is
  // true.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  Rect2D Intersect(const Rect2D& o) const {
    Rect2D r{glm::max(min, o.min), glm::min(max, o.max)};
    // For disjoint inputs, x ranges 0..10 and 20..30 give 20..10, raised here to 20..20, so no
    // size is negative.
    r.max = glm::max(r.max, r.min);
    return r;
  }
  friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

}  // namespace engine::render
