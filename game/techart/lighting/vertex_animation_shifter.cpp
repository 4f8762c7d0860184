/*
 * Writes a per-instance offset into the z of a mesh's uv4 channel, after swapping the renderer's
 * shared mesh for a private copy.
 */
#include "game/techart/lighting/vertex_animation_shifter.h"

#include <memory>

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"

namespace game::techart {

void VertexAnimationShifter::OnCreate() {
  if (!filter) filter = Object().Attached<engine::render::MeshRenderer>();
  // The cast drops the fraction, so a draw of 0.4567 becomes 456.
  if (offset <= 0) offset = static_cast<int>(GetEngine().GetRandom().Range(0.0f, 1.0f) * 1000.0f);
  SetOffset(offset);
}

void VertexAnimationShifter::SetOffset(int value) {
  offset = value;
  // Without a mesh only the number is kept; SetOffset has to be called again once there is one.
  if (!filter || !filter->mesh) return;
  if (!ownMesh_) {
    const engine::render::Mesh& shared = *filter->mesh;
    auto copy = std::make_shared<engine::render::Mesh>();
    copy->positions = shared.positions;
    copy->normals = shared.normals;
    copy->uvs = shared.uvs;
    copy->colors = shared.colors;
    copy->uv4 = shared.uv4;
    copy->indices = shared.indices;
    filter->mesh = copy;
    ownMesh_ = true;
  }
  engine::render::Mesh& mesh = *filter->mesh;
  // The copied channel may be empty or short. Resizing gives every vertex an entry, and the loop
  // then touches only z, so existing x, y and w values survive.
  mesh.uv4.resize(mesh.positions.size(), glm::vec4(0.0f));
  for (glm::vec4& uv : mesh.uv4) uv.z = static_cast<float>(value);
  mesh.MarkChanged();
}

}  // namespace game::techart
