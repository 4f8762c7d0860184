#pragma once

#include <glm/vec2.hpp>

#include "engine/render/mesh.h"

namespace engine {
class Transform;
}

namespace game::techart {

// Planar texture mapping from above: a vertex's world (x, z) placed in `rect`.
struct UVRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{1.0f};
};

struct UVRectMapper {
  // Writes uv channel 0 of every vertex: ((w.x, w.z) - rect.min) / rect.size, where w is the
  // vertex in world space through `transform`.
  static void Map(const engine::Transform& transform, engine::render::Mesh& mesh,
                  const UVRect& rect);
};

}  // namespace game::techart
