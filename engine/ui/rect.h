#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::ui {

// RGBA, each channel 0..1.
using Color = glm::vec4;

namespace colors {
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace colors

// An axis-aligned rectangle: its lower-left corner and its size (y up).
struct Rect {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};

  float XMin() const { return position.x; }
  float YMin() const { return position.y; }
  float XMax() const { return position.x + size.x; }
  float YMax() const { return position.y + size.y; }
  float Width() const { return size.x; }
  float Height() const { return size.y; }
  glm::vec2 Min() const { return position; }
  glm::vec2 Max() const { return position + size; }
  glm::vec2 Center() const { return position + size * 0.5f; }
  // Edges included, so neighbouring rectangles both contain their shared edge.
  bool Contains(glm::vec2 p) const {
    return p.x >= XMin() && p.x <= XMax() && p.y >= YMin() && p.y <= YMax();
  }
  static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min, max - min}; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine::ui
