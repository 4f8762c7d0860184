/*
 * Builds a convex hull by testing ordered vertex triples: a triple is a face when no other point
 * lies in front of its plane. The renderer overload gathers world-space points and hands them to
 * the point overload, which removes duplicates, collects faces and emits them through SimpleMesh.
 * Fewer than three distinct points give a mesh without faces.
 */
#include "game/techart/geometry/convexer.h"

#include <array>
#include <set>

#include <glm/geometric.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "game/techart/geometry/simple_mesh.h"

namespace game::techart {

namespace {

glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // The length is the sine of the angle at a, not 1, and reaches zero when the points are
  // collinear.
  return glm::cross(glm::normalize(b - a), glm::normalize(c - a));
}

}  // namespace

engine::render::MeshPtr Convexer::Execute(std::vector<glm::vec3> vertices) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Equal points would make a zero-length edge, which cannot be normalized. Running j downwards
    // keeps the unvisited indices valid after an erase, and the first copy survives.
    for (std::size_t j = vertices.size(); j-- > i + 1;) {
      if (vertices[j] == vertices[i]) vertices.erase(vertices.begin() + static_cast<long>(j));
    }
  }
  const std::size_t n = vertices.size();
  std::vector<bool> complete(n, false);
  std::set<std::array<std::size_t, 3>> seen;
  std::vector<std::array<std::size_t, 3>> faces;
  for (std::size_t a = 0; a < n; ++a) {
    std::vector<std::array<std::size_t, 3>> found;
    for (std::size_t b = 0; b < n; ++b) {
      // A completed vertex already has its faces, so skipping it keeps the same face from
      // returning as a rotation such as (b, c, a).
      if (b == a || complete[b]) continue;
      for (std::size_t c = 0; c < n; ++c) {
        if (c == a || c == b || complete[c]) continue;
        const glm::vec3 normal = FaceNormal(vertices[a], vertices[b], vertices[c]);
        // Three points on a line span no face: their zero normal would pass every test.
        if (glm::dot(normal, normal) < 1e-12f) continue;
        bool shell = true;
        for (std::size_t p = 0; p < n && shell; ++p) {
          if (p == a || p == b || p == c) continue;
          // The tolerance keeps points that rounding lifts slightly off the plane. It scales with
          // the normal's length: 0.001 units at a right angle, 0.002 where the sine is 0.5.
          shell = glm::dot(vertices[p] - vertices[a], normal) <= 0.001f;
        }
        if (shell) found.push_back({a, b, c});
      }
    }
    if (found.empty()) continue;
    complete[a] = true;
    for (const auto& face : found) {
      if (seen.insert(face).second) faces.push_back(face);
    }
  }
  SimpleMesh mesh("Convex");
  for (const auto& [a, b, c] : faces) {
    const glm::vec3 normal = FaceNormal(vertices[a], vertices[b], vertices[c]);
    // Indices go in before the vertices because AddTris offsets them by the current vertex count:
    // the second face becomes 3, 4, 5.
    mesh.AddTris({0, 1, 2});
    mesh.AddVertices({vertices[a], vertices[b], vertices[c]});
    mesh.AddNormals({normal, normal, normal});
  }
  return mesh.ToMesh();
}

engine::render::MeshPtr Convexer::Execute(
    const std::vector<engine::render::MeshRenderer*>& filters) {
  std::vector<glm::vec3> points;
  for (const engine::render::MeshRenderer* filter : filters) {
    if (!filter || !filter->mesh) continue;
    const engine::Transform& t = filter->GetTransform();
    for (const glm::vec3& p : filter->mesh->positions) points.push_back(t.TransformPoint(p));
  }
  return Execute(std::move(points));
}

}  // namespace game::techart
