#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace engine::render {
class MeshRenderer;
}

namespace game::techart {

// Brute-force convex hull of a point cloud (every vertex triple against every vertex: meant for
// a few dozen points). Each face has its own three vertices and an outward normal.
class Convexer {
 public:
  static engine::render::MeshPtr Execute(std::vector<glm::vec3> vertices);
  // The hull of every vertex of the renderers' meshes, in world space, in renderer order.
  static engine::render::MeshPtr Execute(const std::vector<engine::render::MeshRenderer*>& filters);
};

}  // namespace game::techart
