#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/text_layout.h"
#include "engine/scene/component.h"

namespace engine::render {

// Text in the world (displays, signs, labels on a dashboard). The text lies in the object's
// local xy plane, readable from a camera looking along the object's forward; it is laid out
// in a box of `boxSize` local units centred on the object, `style.size` being the em height
// in local units.
class TextMesh : public Component {
 public:
  std::string text;
  TextStyle style{0.5f, HAlign::Center, VAlign::Middle, false, 1.0f};
  glm::vec2 boxSize{4.0f, 1.0f};
  glm::vec4 color{1.0f};
  FontPtr font;  // nullptr: the renderer's default font
  bool depthTest = true;

  // The glyph mesh in local space and its material, rebuilt when anything changed.
  const Mesh& GetMesh();
  const Material& GetMaterial();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Rebuild();
  Mesh mesh_;
  MaterialPtr material_;
  std::string builtText_;
  TextStyle builtStyle_{};
  glm::vec2 builtBox_{0.0f};
  glm::vec4 builtColor_{0.0f};
  const Font* builtFont_ = nullptr;
  bool built_ = false;
};

// A label drawn on the screen over everything: anchored at `anchor` (0..1 of the screen,
// (0, 0) bottom-left), moved by `offset` pixels, laid out in a box of `boxSize` pixels
// around that point by the style's alignment.
class ScreenText : public Component {
 public:
  std::string text;
  TextStyle style{32.0f, HAlign::Left, VAlign::Top, false, 1.0f};
  glm::vec2 anchor{0.0f, 1.0f};
  glm::vec2 offset{16.0f, -16.0f};
  glm::vec2 boxSize{600.0f, 100.0f};
  glm::vec4 color{1.0f};
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.6f};  // drawn 2 px below-right when alpha > 0
  FontPtr font;
  int sortingOrder = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t overlay_ = 0;
};

}  // namespace engine::render
