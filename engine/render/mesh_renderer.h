#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine::render {

class StaticRenderIndex;

// Draws a mesh with a material at its object's transform. Renderers sharing a mesh and an
// opaque (or additive) material are drawn in one instanced call.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}

  MeshPtr mesh;
  MaterialPtr material;

  // Static renderers (what seldom moves: buildings, lamps, road tiles) are culled through a
  // spatial index instead of one by one; moving one is allowed but rebuilds the index. Their
  // mesh bounds are read when the index is built: after changing a static renderer's mesh,
  // call SetStatic(true) again. Returns this renderer.
  MeshRenderer& SetStatic(bool isStatic);
  bool IsStatic() const { return static_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class StaticRenderIndex;
  bool static_ = false;
  bool registered_ = false;
  int staticSlot_ = -1;
};

}  // namespace engine::render
