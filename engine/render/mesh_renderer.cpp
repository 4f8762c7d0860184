#include "engine/render/mesh_renderer.h"

#include "engine/render/render_world.h"

namespace engine::render {

void MeshRenderer::OnEnable() {
  RenderWorld::Of(GetEngine()).Register(*this);
}

void MeshRenderer::OnDisable() {
  RenderWorld::Of(GetEngine()).Unregister(*this);
}

}  // namespace engine::render
