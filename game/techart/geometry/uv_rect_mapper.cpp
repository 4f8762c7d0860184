/*
 * Projects mesh vertices along the world's y axis into texture coordinates, overwriting the mesh's
 * uvs in place.
 */
#include "game/techart/geometry/uv_rect_mapper.h"

#include "engine/scene/transform.h"

namespace game::techart {

void UVRectMapper::Map(const engine::Transform& transform, engine::render::Mesh& mesh,
                       const UVRect& rect) {
  mesh.uvs.resize(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 w = transform.TransformPoint(mesh.positions[i]);
    // With min 2 and size 4, a world x of 4 gives u 0.5. Points outside the rect fall outside
    // 0..1, and neither size component may be zero.
    mesh.uvs[i] = (glm::vec2(w.x, w.z) - rect.min) / rect.size;
  }
  mesh.MarkChanged();
}

}  // namespace game::techart
