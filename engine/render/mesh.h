#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

// Axis-aligned box.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Extents() const { return (max - min) * 0.5f; }
};

// Triangle mesh on the CPU. The GPU back-end uploads it on first use and again after each
// change. Optional channels (normals, uvs, colours, uv4) are either empty or as long as
// `positions`; a missing colour channel reads as white. Triangles are clockwise when seen
// from their front side.
class Mesh {
 public:
  Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<glm::vec4> uv4;  // a four-component channel for custom shaders
  std::vector<std::uint32_t> indices;

  // Call after editing the channels: recomputes bounds and bumps the version.
  void MarkChanged();
  void Clear();
  const Bounds& GetBounds() const { return bounds_; }
  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }

  std::uint64_t Id() const { return id_; }
  std::uint64_t Version() const { return version_; }

 private:
  Bounds bounds_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Faces of a box, for building only the ones that can be seen.
enum BoxFace : unsigned {
  kBoxFront = 1,    // -z
  kBoxBack = 2,     // +z
  kBoxRight = 4,    // +x
  kBoxLeft = 8,     // -x
  kBoxTop = 16,     // +y
  kBoxBottom = 32,  // -y
  kBoxAllFaces = 63,
  kBoxNoBottom = 31,
};

// Appends primitives to a mesh, each placed by a transform and tinted by a colour.
// Texture coordinates of boxes and planes are in world units times `uvScale`, so a tiling
// texture keeps its size on faces of any size.
class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh) : mesh_(&mesh) {}

  // Unit-centred box of `size` at `center` (before `transform`).
  void AddBox(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color,
              const glm::mat4& transform = glm::mat4(1.0f), float uvScale = 1.0f,
              glm::vec2 uvOffset = {0.0f, 0.0f}, unsigned faces = kBoxAllFaces);
  // Horizontal plane (normal +y) of `size` (x, z) at `center`.
  void AddPlane(const glm::vec3& center, glm::vec2 size, const glm::vec4& color,
                const glm::mat4& transform = glm::mat4(1.0f), float uvScale = 1.0f,
                glm::vec2 uvOffset = {0.0f, 0.0f});
  // Quad in the xy plane facing -z (towards a camera looking along +z), uvs 0..1.
  void AddQuad(const glm::vec3& center, glm::vec2 size, const glm::vec4& color,
               const glm::mat4& transform = glm::mat4(1.0f));
  // Cylinder along the local y axis, radius and height, `segments` around.
  void AddCylinder(const glm::vec3& center, float radius, float height, int segments,
                   const glm::vec4& color, const glm::mat4& transform = glm::mat4(1.0f));
  // A quad from four corners in clockwise order seen from the front, with uvs.
  void AddQuadCorners(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                      const glm::vec3& d, const glm::vec4& color, glm::vec2 uvA = {0, 0},
                      glm::vec2 uvB = {0, 1}, glm::vec2 uvC = {1, 1}, glm::vec2 uvD = {1, 0});
  // Everything of another mesh, placed by `transform` and multiplied by `color`.
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f),
              const glm::vec4& color = glm::vec4(1.0f));

 private:
  void Ensure();
  std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, glm::vec2 uv, const glm::vec4& c);

  Mesh* mesh_;
};

// Shared unit primitives (centred on the origin).
MeshPtr MakeBox();                        // 1 x 1 x 1
MeshPtr MakePlane();                      // 1 x 1, normal +y
MeshPtr MakeQuad();                       // 1 x 1 in xy, facing -z
MeshPtr MakeCylinder(int segments = 16);  // radius 0.5, height 1, along y

}  // namespace engine::render
