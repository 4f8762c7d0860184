#pragma once

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/render/mesh.h"

namespace engine::render {

// The six clip planes of a view-projection matrix, normalized, facing inwards.
struct Frustum {
  std::array<glm::vec4, 6> planes;

  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }

  // A box given by its centre and half extents: false when it lies wholly outside a plane.
  bool Visible(const glm::vec3& centre, const glm::vec3& extents) const {
    for (const auto& p : planes) {
      const float r =
          extents.x * std::abs(p.x) + extents.y * std::abs(p.y) + extents.z * std::abs(p.z);
      if (glm::dot(glm::vec3(p), centre) + p.w < -r) return false;
    }
    return true;
  }
  bool Visible(const Bounds& worldBox) const {
    return Visible(worldBox.Center(), worldBox.Extents());
  }
  // A mesh's bounds under `model`.
  bool Visible(const Bounds& b, const glm::mat4& model) const {
    glm::vec3 centre, extents;
    Place(b, model, centre, extents);
    return Visible(centre, extents);
  }

  // The world box that holds `b` under `model`.
  static Bounds WorldBounds(const Bounds& b, const glm::mat4& model) {
    glm::vec3 centre, extents;
    Place(b, model, centre, extents);
    return {centre - extents, centre + extents};
  }

 private:
  static void Place(const Bounds& b, const glm::mat4& model, glm::vec3& centre,
                    glm::vec3& extents) {
    centre = glm::vec3(model * glm::vec4(b.Center(), 1.0f));
    const glm::mat3 a(model);
    const glm::vec3 e = b.Extents();
    extents =
        glm::vec3(std::abs(a[0][0]) * e.x + std::abs(a[1][0]) * e.y + std::abs(a[2][0]) * e.z,
                  std::abs(a[0][1]) * e.x + std::abs(a[1][1]) * e.y + std::abs(a[2][1]) * e.z,
                  std::abs(a[0][2]) * e.x + std::abs(a[1][2]) * e.y + std::abs(a[2][2]) * e.z);
  }
};

}  // namespace engine::render
