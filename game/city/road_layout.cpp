/*
 * Point arithmetic for routes: right-hand normals, midpoints between tile centres, and a curve
 * made by nested linear interpolation.
 */
#include "game/city/road_layout.h"

#include <algorithm>

#include "game/city/road_tile.h"

namespace game::city {
namespace {

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

glm::vec3 Mid(const glm::vec3& a, const glm::vec3& b) {
  return (a + b) * 0.5f;
}

}  // namespace

glm::vec3 BezierSquare(const glm::vec3& start, const glm::vec3& control, const glm::vec3& end,
                       float t) {
  // Blends along both legs, then between the two results; t = 0.5 weighs start, control and end by
  // a quarter, a half and a quarter.
  return Lerp(Lerp(start, control, t), Lerp(control, end, t), t);
}

namespace RoadLayout {

glm::vec3 GetRightNormal(const glm::vec3& p1, const glm::vec3& p2) {
  // A step of 24 along +x gives (0, 0, -24), so a caller that wants a fixed offset has to
  // normalise first.
  return {p2.z - p1.z, 0.0f, -(p2.x - p1.x)};
}

std::array<glm::vec3, 2> FillPoints(const RoadTile& prevTile, const RoadTile& currentTile,
                                    const RoadTile& nextTile) {
  const glm::vec3 current = currentTile.Position();
  return {Mid(current, prevTile.Position()), Mid(current, nextTile.Position())};
}

std::vector<glm::vec3> CalculatePointsGraph(const std::vector<RoadTile*>& tiles) {
  std::vector<glm::vec3> points;
  if (tiles.empty()) return points;
  if (tiles.size() == 1) {
    points.push_back(tiles[0]->Position());
    return points;
  }
  points.push_back(Mid(tiles[0]->Position(), tiles[1]->Position()));
  // Centres at 0, 24 and 48 on one axis give 12, then 12 and 36, then 42: neighbouring steps
  // repeat their shared midpoint.
  for (std::size_t i = 1; i + 1 < tiles.size(); ++i) {
    const auto pair = FillPoints(*tiles[i - 1], *tiles[i], *tiles[i + 1]);
    points.insert(points.end(), pair.begin(), pair.end());
  }
  const glm::vec3 last = tiles.back()->Position();
  const glm::vec3 beforeLast = tiles[tiles.size() - 2]->Position();
  points.push_back(Mid(Mid(beforeLast, last), last));
  return points;
}

}  // namespace RoadLayout
}  // namespace game::city
