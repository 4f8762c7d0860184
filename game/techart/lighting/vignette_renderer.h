#pragma once

#include <glm/vec4.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
namespace render {
class Camera;
}
}  // namespace engine

namespace game::techart {

// Blend factors of the vignette's material.
enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha };

// A soft frame round the screen edge, drawn in front of the camera on the same object after
// everything else. Made when the component is created: a child "Vignette" just beyond the
// near plane with the frame mesh and its own material.
class VignetteRenderer : public engine::Component {
 public:
  engine::render::TexturePtr texture;
  glm::vec4 tint{0.0f, 0.0f, 0.0f, 1.0f};
  BlendFactor blendSrc = BlendFactor::SrcAlpha;
  BlendFactor blendDst = BlendFactor::OneMinusSrcAlpha;
  float transparency = 1.0f;
  float width = 0.2f;
  // Layer of the created object (so that other cameras can leave it out).
  int layer = 0;

  void SetWidth(float value);
  // 0 hides the vignette object; anything else shows it.
  void SetTransparency(float value);
  void UpdateTint();
  void UpdateWidth();
  void UpdateBlendMode();
  void UpdateTransparency();

  // The frame: 8 vertices, inner corners marked by uv4 = 1 (moved inwards by the shader).
  static engine::render::MeshPtr FrameMesh();

  const engine::render::MaterialPtr& GetMaterial() const { return material_; }
  engine::SceneObject* Root() const;

 protected:
  void OnCreate() override;

 private:
  engine::render::MaterialPtr material_;
  engine::render::Camera* camera_ = nullptr;
  engine::Ref<engine::SceneObject> root_;
};

}  // namespace game::techart
