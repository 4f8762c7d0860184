/*
 * Collects vertex attributes and triangle indices in separate arrays, then copies them into an
 * engine mesh. The arrays are not checked against each other, so callers must keep their lengths
 * matched. ToMesh leaves the builder unchanged and can be called again after more data is added.
 */
#include "game/techart/geometry/simple_mesh.h"

namespace game::techart {

void SimpleMesh::AddTris(const std::vector<std::int32_t>& t, bool absoluteIndex) {
  const std::int32_t offset = absoluteIndex ? 0 : VCount();
  for (std::int32_t i : t) tris_.push_back(i + offset);
}

void SimpleMesh::AddVertices(const std::vector<glm::vec3>& v) {
  vertices_.insert(vertices_.end(), v.begin(), v.end());
}

void SimpleMesh::AddNormals(const std::vector<glm::vec3>& n) {
  normals_.insert(normals_.end(), n.begin(), n.end());
}

void SimpleMesh::AddColors(const std::vector<glm::vec4>& c) {
  colors_.insert(colors_.end(), c.begin(), c.end());
}

void SimpleMesh::AddUV(const std::vector<glm::vec4>& uv, int index) {
  // A new channel takes the next free slot, whatever index says: index 3 on an empty builder
  // creates channel 0, so channels 0 to 2 must exist before channel 3 can.
  if (uvs_.empty() || index >= UVChannelCount() || index < 0) {
    uvs_.emplace_back(uv);
    return;
  }
  auto& channel = uvs_[static_cast<std::size_t>(index)];
  channel.insert(channel.end(), uv.begin(), uv.end());
}

const std::vector<glm::vec4>& SimpleMesh::GetUV(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<glm::vec4> kNone;
  if (index < 0 || index >= UVChannelCount()) return kNone;
  return uvs_[static_cast<std::size_t>(index)];
}

engine::render::MeshPtr SimpleMesh::ToMesh(engine::render::MeshPtr mesh) const {
  if (!mesh) mesh = std::make_shared<engine::render::Mesh>();
  // The loops below append, so they rely on the old contents being gone when a mesh is reused.
  mesh->Clear();
  mesh->positions = vertices_;
  mesh->indices.reserve(tris_.size());
  for (std::int32_t i : tris_) mesh->indices.push_back(static_cast<std::uint32_t>(i));
  mesh->normals = normals_;
  if (!colors_.empty()) mesh->colors = colors_;
  if (const auto& uv0 = GetUV(0); !uv0.empty()) {
    mesh->uvs.reserve(uv0.size());
    for (const glm::vec4& uv : uv0) mesh->uvs.emplace_back(uv.x, uv.y);
  }
  if (const auto& uv3 = GetUV(3); !uv3.empty()) mesh->uv4 = uv3;
  mesh->MarkChanged();
  return mesh;
}

}  // namespace game::techart
