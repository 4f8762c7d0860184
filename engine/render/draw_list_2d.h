#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/font.h"
#include "engine/render/rect2d.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"

namespace engine::render {

// Screen-space drawing for interface passes: coloured and textured quads, text, and
// rectangular clipping. Coordinates are drawable pixels with the origin at the bottom-left
// of the screen and y up. Everything is drawn in the order it was added, over the 3D
// scene, with alpha blending. Textures and fonts must live until the frame is drawn.
//
// Usage (from an overlay registered with RenderWorld::AddOverlay):
//   list.AddRect({{10, 10}, {110, 50}}, {0, 0, 0, 0.6f});
//   list.AddText(font, "HELLO", {{10, 10}, {110, 50}}, {.size = 24, .horizontal = HAlign::Center,
//                .vertical = VAlign::Middle}, {1, 1, 1, 1});
class DrawList2D {
 public:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;  // straight (not premultiplied) alpha
  };
  enum class Mode : std::uint8_t { Image, Text };
  struct Command {
    const Texture* texture = nullptr;  // nullptr: plain colour
    Mode mode = Mode::Image;
    bool clipped = false;
    Rect2D clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  // A filled rectangle.
  void AddRect(const Rect2D& rect, const glm::vec4& color);
  // A rectangle outline of `thickness` pixels drawn inside the rectangle.
  void AddRectOutline(const Rect2D& rect, const glm::vec4& color, float thickness = 1.0f);
  // A textured rectangle; `uv` is the part of the texture shown (min at rect.min).
  void AddImage(const Rect2D& rect, const Texture* texture, const glm::vec4& tint = glm::vec4(1),
                const Rect2D& uv = {{0, 0}, {1, 1}});
  // A free quad: corners bottom-left, top-left, top-right, bottom-right (for rotated or
  // scaled elements), each with its uv.
  void AddQuad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
               const glm::vec4& color, const Texture* texture = nullptr);
  // Text laid out in `box` (see LayoutText). Returns the size of the laid-out block.
  glm::vec2 AddText(const Font& font, std::string_view utf8, const Rect2D& box,
                    const TextStyle& style, const glm::vec4& color);
  // Text with its first baseline starting at `baselineLeft`.
  void AddText(const Font& font, std::string_view utf8, glm::vec2 baselineLeft, float size,
               const glm::vec4& color);

  // Clipping: what follows is cut to `rect` (intersected with the clip in force) until the
  // matching PopClip.
  void PushClip(const Rect2D& rect);
  void PopClip();
  // The clip in force, if any.
  const Rect2D* CurrentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

  void Clear();
  bool Empty() const { return commands_.empty(); }
  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  const std::vector<Command>& Commands() const { return commands_; }

 private:
  Command& Begin(const Texture* texture, Mode mode);
  void Push(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
            const glm::vec4& color, const Texture* texture, Mode mode);

  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Command> commands_;
  std::vector<Rect2D> clips_;
  std::vector<GlyphQuad> glyphScratch_;
};

}  // namespace engine::render
