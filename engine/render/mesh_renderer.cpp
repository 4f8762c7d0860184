/*
 * Keeps a mesh renderer registered with its engine's RenderWorld while it is enabled.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/render_world.h"

namespace engine::render {

MeshRenderer& MeshRenderer::SetStatic(bool isStatic) {
  // Leaves under the old flag and joins again under the new one; while disabled, only the flag
  // changes.
  if (registered_) RenderWorld::Of(GetEngine()).Unregister(*this);
  static_ = isStatic;
  if (registered_) RenderWorld::Of(GetEngine()).Register(*this);
  return *this;
}

void MeshRenderer::OnEnable() {
  registered_ = true;
  RenderWorld::Of(GetEngine()).Register(*this);
}

void MeshRenderer::OnDisable() {
  registered_ = false;
  RenderWorld::Of(GetEngine()).Unregister(*this);
}

}  // namespace engine::render
