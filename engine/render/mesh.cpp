/*
 * Builds triangle meshes on the CPU and tracks their bounds and version. The builder's shapes end
 * in Vertex, which appends to the channels in step and returns the new index; flat shapes go
 * through AddQuadCorners, while cylinders and copied meshes write their own indices. The builder
 * refreshes neither bounds nor version: its user calls Mesh::MarkChanged after the last shape, as
 * the Make functions do.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace engine::render {
namespace {

std::uint64_t NextMeshId() {
  // The atomic counter gives meshes created on different threads different ids, starting at 1.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

glm::vec3 Point(const glm::mat4& m, const glm::vec3& p) {
  return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Uses the inverse transpose, because under uneven scaling m itself would tilt the normal off the
// surface. With a scale of 2 along x, the surface direction (1, -1, 0) becomes (2, -1, 0) and the
// normal (1, 1, 0) becomes (0.5, 1, 0) before normalising: their dot product is still 0.
glm::vec3 Normal(const glm::mat4& m, const glm::vec3& n) {
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  const glm::vec3 r = nm * n;
  const float len = glm::length(r);
  return len > 0.0f ? r / len : n;
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

void Mesh::MarkChanged() {
  ++version_;
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than from zero keeps the origin out of the box: points at x
  // 5 and 8 give 5..8, not 0..8.
  bounds_.min = bounds_.max = positions.front();
  for (const auto& p : positions) {
    bounds_.min = glm::min(bounds_.min, p);
    bounds_.max = glm::max(bounds_.max, p);
  }
}

void Mesh::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  uv4.clear();
  indices.clear();
  MarkChanged();
}

// Must run before the first Vertex of a shape: Vertex pushes once to each of these channels, so
// one that was shorter at the start would stay shifted against the positions.
void MeshBuilder::Ensure() {
  // Builders always write normals, uvs and colours; fill channels an earlier user left empty.
  const std::size_t n = mesh_->positions.size();
  if (mesh_->normals.size() != n) mesh_->normals.resize(n, glm::vec3(0, 1, 0));
  if (mesh_->uvs.size() != n) mesh_->uvs.resize(n, glm::vec2(0));
  if (mesh_->colors.size() != n) mesh_->colors.resize(n, glm::vec4(1));
}

std::uint32_t MeshBuilder::Vertex(const glm::vec3& p, const glm::vec3& n, glm::vec2 uv,
                                  const glm::vec4& c) {
  const auto index = static_cast<std::uint32_t>(mesh_->positions.size());
  mesh_->positions.push_back(p);
  mesh_->normals.push_back(n);
  mesh_->uvs.push_back(uv);
  mesh_->colors.push_back(c);
  // uv4 grows only when in use; starting it here on a mesh with earlier vertices would leave it
  // shorter than the positions.
  if (!mesh_->uv4.empty()) mesh_->uv4.emplace_back(0.0f);
  return index;
}

void MeshBuilder::AddQuadCorners(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                 const glm::vec3& d, const glm::vec4& color, glm::vec2 uvA,
                                 glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD) {
  Ensure();
  // Clockwise a, b, c, d seen from the front.
  glm::vec3 n = glm::cross(b - a, c - a);
  // The corners are already transformed, so no normal matrix is needed; d is taken to lie in the
  // plane of the others. For a (0, 0, 0), b (0, 1, 0), c (1, 1, 0) the cross product is (0, 0,
  // -1). Corners a, b, c on one line give length zero and fall back to +y.
  const float len = glm::length(n);
  n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
  const auto i0 = Vertex(a, n, uvA, color);
  const auto i1 = Vertex(b, n, uvB, color);
  const auto i2 = Vertex(c, n, uvC, color);
  const auto i3 = Vertex(d, n, uvD, color);
  mesh_->indices.insert(mesh_->indices.end(), {i0, i1, i2, i0, i2, i3});
}

void MeshBuilder::AddBox(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color,
                         const glm::mat4& transform, float uvScale, glm::vec2 uvOffset,
                         unsigned faces) {
  const glm::vec3 h = size * 0.5f;
  auto P = [&](float x, float y, float z) { return Point(transform, center + glm::vec3(x, y, z)); };
  // Spans come from the size before the transform, so scaling through the transform stretches the
  // texture. A size of (4, 3, 2) with uvScale 0.5 gives 2, 1.5 and 1: the front covers 2 x 1.5, a
  // side 1 x 1.5, the top 2 x 1.
  const float sx = size.x * uvScale, sy = size.y * uvScale, sz = size.z * uvScale;
  const glm::vec2 o = uvOffset;
  // Each face: bottom-left, top-left, top-right, bottom-right seen from outside.
  // -z (front seen by a camera looking +z)
  if (faces & kBoxFront)
    AddQuadCorners(P(-h.x, -h.y, -h.z), P(-h.x, h.y, -h.z), P(h.x, h.y, -h.z), P(h.x, -h.y, -h.z),
                   color, o, o + glm::vec2(0, sy), o + glm::vec2(sx, sy), o + glm::vec2(sx, 0));
  // +z
  if (faces & kBoxBack)
    AddQuadCorners(P(h.x, -h.y, h.z), P(h.x, h.y, h.z), P(-h.x, h.y, h.z), P(-h.x, -h.y, h.z),
                   color, o, o + glm::vec2(0, sy), o + glm::vec2(sx, sy), o + glm::vec2(sx, 0));
  // +x
  if (faces & kBoxRight)
    AddQuadCorners(P(h.x, -h.y, -h.z), P(h.x, h.y, -h.z), P(h.x, h.y, h.z), P(h.x, -h.y, h.z),
                   color, o, o + glm::vec2(0, sy), o + glm::vec2(sz, sy), o + glm::vec2(sz, 0));
  // -x
  if (faces & kBoxLeft)
    AddQuadCorners(P(-h.x, -h.y, h.z), P(-h.x, h.y, h.z), P(-h.x, h.y, -h.z), P(-h.x, -h.y, -h.z),
                   color, o, o + glm::vec2(0, sy), o + glm::vec2(sz, sy), o + glm::vec2(sz, 0));
  // +y
  if (faces & kBoxTop)
    AddQuadCorners(P(-h.x, h.y, -h.z), P(-h.x, h.y, h.z), P(h.x, h.y, h.z), P(h.x, h.y, -h.z),
                   color, o, o + glm::vec2(0, sz), o + glm::vec2(sx, sz), o + glm::vec2(sx, 0));
  // -y
  if (faces & kBoxBottom)
    AddQuadCorners(P(-h.x, -h.y, h.z), P(-h.x, -h.y, -h.z), P(h.x, -h.y, -h.z), P(h.x, -h.y, h.z),
                   color, o, o + glm::vec2(0, sz), o + glm::vec2(sx, sz), o + glm::vec2(sx, 0));
}

void MeshBuilder::AddPlane(const glm::vec3& center, glm::vec2 size, const glm::vec4& color,
                           const glm::mat4& transform, float uvScale, glm::vec2 uvOffset) {
  const glm::vec2 h = size * 0.5f;
  auto P = [&](float x, float z) { return Point(transform, center + glm::vec3(x, 0, z)); };
  const glm::vec2 s = size * uvScale;
  AddQuadCorners(P(-h.x, -h.y), P(-h.x, h.y), P(h.x, h.y), P(h.x, -h.y), color, uvOffset,
                 uvOffset + glm::vec2(0, s.y), uvOffset + s, uvOffset + glm::vec2(s.x, 0));
}

void MeshBuilder::AddQuad(const glm::vec3& center, glm::vec2 size, const glm::vec4& color,
                          const glm::mat4& transform) {
  const glm::vec2 h = size * 0.5f;
  auto P = [&](float x, float y) { return Point(transform, center + glm::vec3(x, y, 0)); };
  AddQuadCorners(P(-h.x, -h.y), P(-h.x, h.y), P(h.x, h.y), P(h.x, -h.y), color);
}

void MeshBuilder::AddCylinder(const glm::vec3& center, float radius, float height, int segments,
                              const glm::vec4& color, const glm::mat4& transform) {
  // Fewer than three sides enclose no volume, and a count of 0 would make the step a division by
  // zero.
  segments = std::max(segments, 3);
  Ensure();
  const float hh = height * 0.5f;
  const float step = glm::two_pi<float>() / static_cast<float>(segments);
  auto ring = [&](int i) {
    const float a = step * static_cast<float>(i);
    return glm::vec3(std::sin(a), 0.0f, std::cos(a));
  };
  // Side: outward normals, one column of two vertices per segment edge.
  const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
  // One column more than there are segments: the last repeats the first position but with u = 1,
  // otherwise the closing side would run the texture backwards to 0.
  for (int i = 0; i <= segments; ++i) {
    const glm::vec3 d = ring(i);
    const glm::vec3 n = Normal(transform, d);
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    Vertex(Point(transform, center + d * radius + glm::vec3(0, -hh, 0)), n, {u, 0}, color);
    Vertex(Point(transform, center + d * radius + glm::vec3(0, hh, 0)), n, {u, 1}, color);
  }
  for (int i = 0; i < segments; ++i) {
    // Each column adds a bottom and then a top vertex, so column i starts at base + 2i and b + 2
    // is the bottom of the next one.
    const auto b = base + static_cast<std::uint32_t>(i) * 2;
    // Going around by increasing angle turns +z towards +x: seen from outside that is
    // right to left, so the clockwise order is bottom(i+1), top(i+1), top(i), bottom(i).
    mesh_->indices.insert(mesh_->indices.end(), {b + 2, b + 3, b + 1, b + 2, b + 1, b});
  }
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? hh : -hh;
    const glm::vec3 n = Normal(transform, glm::vec3(0, cap == 0 ? 1.0f : -1.0f, 0));
    const auto centre =
        Vertex(Point(transform, center + glm::vec3(0, y, 0)), n, {0.5f, 0.5f}, color);
    // The caps have rim vertices of their own, since a vertex holds one normal and the side's
    // points outwards, the cap's along the axis.
    const auto first = static_cast<std::uint32_t>(mesh_->positions.size());
    for (int i = 0; i <= segments; ++i) {
      const glm::vec3 d = ring(i);
      Vertex(Point(transform, center + d * radius + glm::vec3(0, y, 0)), n,
             {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}, color);
    }
    for (int i = 0; i < segments; ++i) {
      const auto a = first + static_cast<std::uint32_t>(i);
      // Increasing angle runs clockwise seen from above but anticlockwise from below, so the
      // bottom cap swaps its two rim vertices.
      if (cap == 0) {
        mesh_->indices.insert(mesh_->indices.end(), {centre, a, a + 1});
      } else {
        mesh_->indices.insert(mesh_->indices.end(), {centre, a + 1, a});
      }
    }
  }
}

void MeshBuilder::Append(const Mesh& other, const glm::mat4& transform, const glm::vec4& color) {
  Ensure();
  // The other mesh's indices count from its own first vertex and are shifted by the number already
  // here: with 24 vertices present, its index 3 becomes 27.
  const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    const glm::vec3 n =
        i < other.normals.size() ? Normal(transform, other.normals[i]) : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < other.uvs.size() ? other.uvs[i] : glm::vec2(0);
    const glm::vec4 c = (i < other.colors.size() ? other.colors[i] : glm::vec4(1)) * color;
    Vertex(Point(transform, other.positions[i]), n, uv, c);
  }
  for (auto index : other.indices) mesh_->indices.push_back(base + index);
}

MeshPtr MakeBox() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddBox({0, 0, 0}, {1, 1, 1}, glm::vec4(1));
  mesh->MarkChanged();
  return mesh;
}

MeshPtr MakePlane() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddPlane({0, 0, 0}, {1, 1}, glm::vec4(1));
  mesh->MarkChanged();
  return mesh;
}

MeshPtr MakeQuad() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddQuad({0, 0, 0}, {1, 1}, glm::vec4(1));
  mesh->MarkChanged();
  return mesh;
}

MeshPtr MakeCylinder(int segments) {
  auto mesh = std::make_shared<Mesh>();
  // With 16 segments this makes 34 side vertices and 18 for each cap, 70 in all, and 64 triangles.
  MeshBuilder(*mesh).AddCylinder({0, 0, 0}, 0.5f, 1.0f, segments, glm::vec4(1));
  mesh->MarkChanged();
  return mesh;
}

}  // namespace engine::render
