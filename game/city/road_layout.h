#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>

namespace game::city {

class RoadTile;

// Stateless geometry of routes over tiles.
namespace RoadLayout {

// The horizontal vector to the right of the direction p1 -> p2, as long as that direction's
// horizontal part (not normalised). Facing +z, right is +x.
glm::vec3 GetRightNormal(const glm::vec3& p1, const glm::vec3& p2);

// The midpoint between the current and previous centres, then between the current and next.
std::array<glm::vec3, 2> FillPoints(const RoadTile& prevTile, const RoadTile& currentTile,
                                    const RoadTile& nextTile);

// A coarse polyline of a route for debug drawing: nothing for no tile, the centre for one,
// otherwise the first midpoint, the FillPoints of every interior tile, and the point three
// quarters of the way from the last tile's predecessor to the last tile.
std::vector<glm::vec3> CalculatePointsGraph(const std::vector<RoadTile*>& tiles);

}  // namespace RoadLayout

// The quadratic curve start -> control -> end at t (clamped to [0, 1]).
glm::vec3 BezierSquare(const glm::vec3& start, const glm::vec3& control, const glm::vec3& end,
                       float t);

}  // namespace game::city
