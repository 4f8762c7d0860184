/*
 * Turns a chain of tile centres into points along a lane. Each tile but the last gives one curve
 * up to its exit edge, bent where the direction changes and straight elsewhere; the last gives
 * only its first half. The previous step's direction and lane offset are carried along to detect
 * and shape turns.
 */
#include "game/city/road_tile.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/scene/transform.h"
#include "game/city/road_layout.h"

namespace game::city {
namespace {

// Emits the curve at t = 0, 1/smooth, 2/smooth, ... while t < 1, accumulating t in single
// precision (which can yield one extra point just below 1). The end point is not emitted.
void EmitCurve(std::vector<glm::vec3>& out, const glm::vec3& start, const glm::vec3& control,
               const glm::vec3& end, float step) {
  // The end is left out because the next tile's curve starts there, and emitting both would double
  // the point.
  for (float t = 0.0f; t < 1.0f; t += step) out.push_back(BezierSquare(start, control, end, t));
}

}  // namespace

glm::vec3 RoadTile::Position() const {
  return GetTransform().Position();
}

std::vector<glm::vec3> RoadTile::CalculateFullPath(const glm::vec3& currentPosition,
                                                   const std::vector<glm::vec3>& tilesPositions,
                                                   int segmentSmooth, float roadSide,
                                                   bool checkPassedDistance) {
  std::vector<glm::vec3> path;
  const std::size_t n = tilesPositions.size();
  if (n < 2) return path;
  if (segmentSmooth < 1) {
    throw std::invalid_argument(
        fmt::format("CalculateFullPath: segmentSmooth must be at least 1, got {}", segmentSmooth));
  }
  const float step = 1.0f / static_cast<float>(segmentSmooth);
  path.reserve(n * static_cast<std::size_t>(segmentSmooth + 1));

  using engine::SafeNormalize;
  using engine::Sign;
  using RoadLayout::GetRightNormal;
  // With exactly 0 the offsets would vanish and no turn would be detected below; 0.001 gives w =
  // 0.003, which still passes the 0.001 threshold.
  const float side = roadSide == 0.0f ? 0.001f : roadSide;
  const float w = side * ROAD_WIDTH;

  glm::vec3 cur = tilesPositions[0];
  glm::vec3 dir = SafeNormalize(tilesPositions[1] - tilesPositions[0]);
  glm::vec3 off = SafeNormalize(GetRightNormal(tilesPositions[0], tilesPositions[1])) * w;
  // Signed distance from the first centre along the route: -12 is the entry edge, and a car 5 past
  // the centre gives 5, leaving 7 to the exit edge.
  float passed =
      checkPassedDistance ? glm::dot(currentPosition - tilesPositions[0], dir) : -HALF_TILE_SIZE;

  for (std::size_t i = 1; i < n; ++i) {
    const glm::vec3 next = tilesPositions[i];
    const glm::vec3 nd = SafeNormalize(next - cur);
    const glm::vec3 nOff = SafeNormalize(GetRightNormal(cur, next)) * w;
    const float a = glm::dot(off, nd);
    if (std::abs(a) > 0.001f) {
      // Turn: the incoming and outgoing lane lines cross at the corner.
      const float k = w * Sign(a) * Sign(ROAD_WIDTH) * Sign(side);
      // k is positive when turning towards the lane's own side, negative when crossing the road.
      // For the right lane heading +z, a right turn has k = 3 and its corner at (3, 0, -3) from
      // the centre; a left turn has k = -3 and (3, 0, 3), a wider bend.
      const glm::vec3 corner = cur - dir * k + nd * k;
      const glm::vec3 start = corner - dir * (HALF_TILE_SIZE - k);
      const glm::vec3 end = corner + nd * (HALF_TILE_SIZE - k);
      EmitCurve(path, start, corner, end, step);
    } else {
      const glm::vec3 start = cur + nd * passed + nOff;
      const glm::vec3 end = cur + nd * HALF_TILE_SIZE + nOff;
      // A control point halfway between the ends makes the curve a straight line with even steps.
      EmitCurve(path, start, (start + end) * 0.5f, end, step);
    }
    cur = next;
    dir = nd;
    off = nOff;
    passed = -HALF_TILE_SIZE;
  }

  // The last half tile, from its entry edge to beside its centre.
  const glm::vec3 start = cur - dir * HALF_TILE_SIZE + off;
  const glm::vec3 end = cur + off;
  EmitCurve(path, start, (start + end) * 0.5f, end, step);
  return path;
}

}  // namespace game::city
