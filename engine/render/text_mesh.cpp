/*
 * Shows text in two ways: TextMesh builds a glyph mesh for the world, and ScreenText draws through
 * an overlay callback. TextMesh compares its public fields with the values last built whenever its
 * mesh or material is requested, so callers change fields freely and call nothing else. ScreenText
 * keeps no such copy and lays its text out at each draw. Both attach to the RenderWorld on enable
 * and detach on disable.
 */
#include "engine/render/text_mesh.h"

#include "engine/render/draw_list_2d.h"
#include "engine/render/render_world.h"

namespace engine::render {

void TextMesh::OnEnable() {
  RenderWorld::Of(GetEngine()).Register(*this);
}

void TextMesh::OnDisable() {
  RenderWorld::Of(GetEngine()).Unregister(*this);
}

void TextMesh::Rebuild() {
  // The raw pointer outlives the temporary FontPtr because the render world's font cache keeps its
  // own reference.
  const Font* f = font ? font.get() : RenderWorld::Of(GetEngine()).DefaultFont().get();
  const bool same = built_ && builtText_ == text && builtStyle_.size == style.size &&
                    builtStyle_.horizontal == style.horizontal &&
                    builtStyle_.vertical == style.vertical && builtStyle_.wrap == style.wrap &&
                    builtStyle_.lineSpacing == style.lineSpacing && builtBox_ == boxSize &&
                    builtColor_ == color && builtFont_ == f;
  if (!material_) {
    material_ = std::make_shared<Material>(ShaderKind::Text);
    material_->blend = BlendMode::Alpha;
    material_->cull = CullMode::Off;
    material_->depthWrite = false;
  }
  // Set before the early return, since depthTest is not among the compared values and needs no new
  // mesh.
  material_->depthTest = depthTest;
  if (same) return;
  built_ = true;
  builtText_ = text;
  builtStyle_ = style;
  builtBox_ = boxSize;
  builtColor_ = color;
  builtFont_ = f;
  mesh_.Clear();
  if (f == nullptr) return;
  material_->texture = f->Atlas();
  std::vector<GlyphQuad> quads;
  // Centred on the local origin: a boxSize of 4 x 1 spans (-2, -0.5) to (2, 0.5).
  const Rect2D box{-boxSize * 0.5f, boxSize * 0.5f};
  LayoutText(*f, text, box, style, quads);
  MeshBuilder builder(mesh_);
  for (const auto& q : quads) {
    builder.AddQuadCorners({q.min.x, q.min.y, 0}, {q.min.x, q.max.y, 0}, {q.max.x, q.max.y, 0},
                           {q.max.x, q.min.y, 0}, color, q.uvMin, {q.uvMin.x, q.uvMax.y}, q.uvMax,
                           {q.uvMax.x, q.uvMin.y});
  }
  mesh_.MarkChanged();
}

const Mesh& TextMesh::GetMesh() {
  Rebuild();
  return mesh_;
}

const Material& TextMesh::GetMaterial() {
  Rebuild();
  return *material_;
}

void ScreenText::OnEnable() {
  auto& world = RenderWorld::Of(GetEngine());
  // The order is fixed here, so a new sortingOrder applies at the next enable; the other fields
  // are read at each draw. The callback holds this, so it must be removed before the component
  // goes away.
  overlay_ = world.AddOverlay(sortingOrder, [this, &world](DrawList2D& list) {
    const FontPtr& f = font ? font : world.BoldFont();
    if (!f || text.empty()) return;
    const glm::vec2 screen(world.ScreenSize());
    // With the default anchor and offset on a 1280 x 720 screen this is (16, 704); Left and Top
    // then give a box from (16, 604) to (616, 704).
    const glm::vec2 at = anchor * screen + offset;
    // The box sits on the anchor point according to the alignment.
    glm::vec2 min = at;
    if (style.horizontal == HAlign::Center) min.x -= boxSize.x * 0.5f;
    if (style.horizontal == HAlign::Right) min.x -= boxSize.x;
    if (style.vertical == VAlign::Top) min.y -= boxSize.y;
    if (style.vertical == VAlign::Middle) min.y -= boxSize.y * 0.5f;
    const Rect2D box{min, min + boxSize};
    if (shadowColor.a > 0.0f) {
      const glm::vec2 d(2.0f, -2.0f);
      list.AddText(*f, text, Rect2D{box.min + d, box.max + d}, style, shadowColor);
    }
    list.AddText(*f, text, box, style, color);
  });
}

void ScreenText::OnDisable() {
  RenderWorld::Of(GetEngine()).RemoveOverlay(overlay_);
  // Tokens start at 1, so 0 matches no overlay.
  overlay_ = 0;
}

}  // namespace engine::render
