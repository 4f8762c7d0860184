#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine::render {

// Draws a mesh with a material at its object's transform. Renderers sharing a mesh and an
// opaque (or additive) material are drawn in one instanced call.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}

  MeshPtr mesh;
  MaterialPtr material;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::render
