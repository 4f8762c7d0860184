#include "game/techart/geometry/triangulator.h"

namespace game::techart {

namespace {

// Whether another vertex lies inside the ear (a, b, c) or on its boundary. A vertex exactly on
// an edge counts: an outline that touches itself there would otherwise get an ear that
// overlaps the polygon's notch. Copies of a, b or c themselves do not count.
bool ContainsVertex(const std::vector<glm::vec3>& v, std::size_t a, std::size_t b, std::size_t c) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i == a || i == b || i == c) continue;
    const glm::vec3& p = v[i];
    if (p == v[a] || p == v[b] || p == v[c]) continue;
    if (Triangulator::Orientation(v[a], v[b], p) >= 0 &&
        Triangulator::Orientation(v[b], v[c], p) >= 0 &&
        Triangulator::Orientation(v[c], v[a], p) >= 0)
      return true;
  }
  return false;
}

// One pass of ear clipping from vertex 0 round to vertex 1, then the same on the survivors.
// Every pass that goes on drops at least one vertex, so the recursion is at most as deep as the
// polygon has vertices.
void ExecuteRecursively(const std::vector<glm::vec3>& v, std::vector<std::int32_t>& triangles,
                        bool& complete) {
  const std::size_t n = v.size();
  if (n < 3) return;
  std::vector<std::size_t> kept;
  std::vector<glm::vec3> keptPositions;
  std::size_t anchor = 0;
  std::size_t current = 1;
  for (;;) {
    kept.push_back(anchor);
    keptPositions.push_back(v[anchor]);
    std::size_t b = current;
    for (;;) {
      const std::size_t c = (b + 1) % n;
      if (c == 1) {
        if (keptPositions.size() <= 2) return;
        if (keptPositions.size() == n) {  // nothing clipped or dropped: no progress possible
          complete = false;
          return;
        }
        std::vector<std::int32_t> inner;
        ExecuteRecursively(keptPositions, inner, complete);
        for (std::int32_t i : inner)
          triangles.push_back(static_cast<std::int32_t>(kept[static_cast<std::size_t>(i)]));
        return;
      }
      const int o = Triangulator::Orientation(v[anchor], v[b], v[c]);
      if (o == 0) {
        b = c;
        continue;
      }
      if (o == 1 && !ContainsVertex(v, anchor, b, c)) {
        triangles.push_back(static_cast<std::int32_t>(anchor));
        triangles.push_back(static_cast<std::int32_t>(b));
        triangles.push_back(static_cast<std::int32_t>(c));
        b = c;
        continue;
      }
      anchor = b;
      current = c;
      break;
    }
  }
}

}  // namespace

int Triangulator::Orientation(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const float z = (c.x - b.x) * (b.y - a.y) - (c.y - b.y) * (b.x - a.x);
  return (z > 0.0f) - (z < 0.0f);
}

Triangulator::Result Triangulator::Triangulate(const std::vector<glm::vec3>& vertices) {
  Result result;
  ExecuteRecursively(vertices, result.indices, result.complete);
  if (vertices.size() < 3) result.complete = false;  // not a polygon
  return result;
}

std::vector<std::int32_t> Triangulator::Execute(const std::vector<glm::vec3>& vertices) {
  return Triangulate(vertices).indices;
}

}  // namespace game::techart
