#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/rect.h"
#include "engine/ui/texture.h"

namespace engine::ui {

class Graphic;

// Where a line of text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct UiVertex {
  glm::vec2 position{0.0f};  // screen pixels, origin lower left, y up
  glm::vec2 uv{0.0f};        // texture coordinates, origin lower left
  Color color{1.0f};
};

// One thing to draw, in screen pixels. Quads are textured (white when there is no texture)
// and tinted per vertex; text is laid out by the renderer inside `rect`.
struct DrawCommand {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  std::array<UiVertex, 4> quad{};  // lower left, upper left, upper right, lower right
  std::shared_ptr<const Texture> texture;
  std::string text;
  Rect rect;
  float fontSize = 0.0f;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  Color color{1.0f};
  // Scissor rectangle in screen pixels; nothing is drawn outside it.
  std::optional<Rect> clip;
  const Graphic* source = nullptr;
};

// The interface of one frame in draw order (back to front).
using DrawList = std::vector<DrawCommand>;

// What a graphic inherits from above it when it is drawn.
struct DrawContext {
  float alpha = 1.0f;
  std::optional<Rect> clip;
};

}  // namespace engine::ui
