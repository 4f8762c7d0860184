#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace game::techart {

// An accumulating mesh builder: triangles may be added before their vertices.
class SimpleMesh {
 public:
  explicit SimpleMesh(std::string name = {}) : name_(std::move(name)) {}

  // Appends t's indices, each offset by the current vertex count unless absoluteIndex.
  void AddTris(const std::vector<std::int32_t>& t, bool absoluteIndex = false);
  void AddVertices(const std::vector<glm::vec3>& v);
  void AddNormals(const std::vector<glm::vec3>& n);
  void AddColors(const std::vector<glm::vec4>& c);
  // Appends to channel `index`; a new channel is made (in order) when index is not below the
  // channel count.
  void AddUV(const std::vector<glm::vec4>& uv, int index);

  int VCount() const { return static_cast<int>(vertices_.size()); }
  const std::string& Name() const { return name_; }
  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<glm::vec3>& Normals() const { return normals_; }
  const std::vector<std::int32_t>& Tris() const { return tris_; }
  const std::vector<glm::vec4>& Colors() const { return colors_; }
  int UVChannelCount() const { return static_cast<int>(uvs_.size()); }
  // Channel `index` (empty when there is none).
  const std::vector<glm::vec4>& GetUV(int index) const;

  // Fills `mesh` (or a new one): cleared, then vertices, triangles, normals, colours when there
  // are any, and the uv channels. The engine mesh has two uv channels: channel 0 goes to its
  // two-component uvs, channel 3 to its four-component channel; others are not kept.
  engine::render::MeshPtr ToMesh(engine::render::MeshPtr mesh = nullptr) const;

 private:
  std::string name_;
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<std::int32_t> tris_;
  std::vector<glm::vec4> colors_;
  std::vector<std::vector<glm::vec4>> uvs_;
};

}  // namespace game::techart
