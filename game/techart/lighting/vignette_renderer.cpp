/*
 * Creates a child object that draws a frame mesh in front of the camera, and keeps its material in
 * step with the public fields. OnCreate builds the child and material, then runs the Update
 * methods to fill in the starting values. Later changes go through the two setters, or through a
 * field write followed by the matching Update method.
 */
#include "game/techart/lighting/vignette_renderer.h"

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::techart {

using engine::render::BlendMode;
using engine::render::Material;
using engine::render::Mesh;
using engine::render::MeshPtr;

MeshPtr VignetteRenderer::FrameMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{-1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {-1, 1, 0},
                     {1, 1, 0},   {1, 1, 0},   {1, -1, 0}, {1, -1, 0}};
  for (int i = 0; i < 8; ++i) {
    // Vertices come in pairs at the same corner: even indices are outer (0), odd ones inner (1).
    // Until the shader moves the inner ones the frame has no width.
    mesh->uv4.push_back(glm::vec4(static_cast<float>(i % 2)));
    mesh->normals.push_back({0, 0, -1});
  }
  // Each side joins two neighbouring corner pairs with two triangles: 0, 1, 2 and 1, 3, 2 span
  // pairs 0/1 and 2/3. The last six indices close the ring from 6/7 back to 0/1, leaving the
  // middle open.
  mesh->indices = {0, 1, 2, 1, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 7, 4, 7, 6, 6, 7, 1, 6, 1, 0};
  mesh->MarkChanged();
  return mesh;
}

void VignetteRenderer::OnCreate() {
  camera_ = Object().Attached<engine::render::Camera>();
  engine::SceneObject& root = Object().GetScene().CreateObject("Vignette", &GetTransform());
  root.SetLayer(layer);
  const float nearPlane = camera_ ? camera_->nearClipPlane : 0.3f;
  // The extra 0.1 keeps the frame from being clipped by the near plane; a near plane of 0.3 puts
  // it at 0.4.
  root.GetTransform().SetLocalPosition({0, 0, nearPlane + 0.1f});
  root_ = &root;

  material_ = std::make_shared<Material>(engine::render::ShaderKind::Vignette);
  material_->cull = engine::render::CullMode::Off;
  material_->depthTest = false;
  material_->depthWrite = false;
  material_->fog = false;
  material_->renderQueue = engine::render::kOverlayQueue;
  material_->texture = texture;
  const float aspect = camera_ ? camera_->Aspect() : 1.0f;
  material_->SetFloat("_Ratio", aspect);
  // Square counts as vertical: 1080 by 1920 has an aspect of 0.5625 and gives 1, 1920 by 1080
  // gives 0.
  material_->SetFloat("_Vertical", aspect <= 1.0f ? 1.0f : 0.0f);
  // These calls need material_ to exist, since they skip their material writes without it.
  // UpdateTransparency also needs root_, to hide the child when transparency starts at 0.
  UpdateTint();
  UpdateWidth();
  UpdateBlendMode();
  UpdateTransparency();
  root.AddComponent<engine::render::MeshRenderer>(FrameMesh(), material_);
}

engine::SceneObject* VignetteRenderer::Root() const {
  return root_.Get();
}

void VignetteRenderer::SetWidth(float value) {
  width = value;
  UpdateWidth();
}

void VignetteRenderer::SetTransparency(float value) {
  transparency = value;
  UpdateTransparency();
}

void VignetteRenderer::UpdateTint() {
  if (material_) material_->SetColor("_Tint", tint);
}

void VignetteRenderer::UpdateWidth() {
  if (material_) material_->SetFloat("_Width", width);
}

void VignetteRenderer::UpdateBlendMode() {
  if (!material_) return;
  // The factors are sent as their positions in the enum, SrcAlpha as 2 and OneMinusSrcAlpha as 3,
  // so reordering BlendFactor changes what the shader receives.
  material_->SetFloat("_BlendSrc", static_cast<float>(blendSrc));
  material_->SetFloat("_BlendDst", static_cast<float>(blendDst));
  // The renderer blends by mode: anything that adds onto the destination is additive.
  material_->blend = blendDst == BlendFactor::One ? BlendMode::Additive : BlendMode::Alpha;
}

void VignetteRenderer::UpdateTransparency() {
  engine::SceneObject* root = Root();
  // Zero switches the object off and leaves the material's last _Transparency in place; a later
  // non-zero value switches it back on and overwrites that.
  if (transparency == 0.0f) {
    if (root) root->SetActive(false);
    return;
  }
  if (root && !root->ActiveSelf()) root->SetActive(true);
  if (material_) material_->SetFloat("_Transparency", transparency);
}

}  // namespace game::techart
