/*
 * Thins a polyline by the Douglas-Peucker method: the two end points are kept, and each span is
 * split at its farthest point until the points left out lie within the tolerance of their span.
 */
#include "engine/render/line_simplify.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

namespace engine::render {

float DistanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 0.0f) return glm::length(p - a);
  // Clamping measures points beyond an end to that end: (13, 4, 0) against (0, 0, 0) to (10, 0, 0)
  // gives t = 1 and distance 5.
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

std::vector<glm::vec3> SimplifyPolyline(const std::vector<glm::vec3>& points, float tolerance) {
  if (points.size() <= 2) return points;
  tolerance = std::max(tolerance, 0.0f);
  std::vector<char> keep(points.size(), 0);
  keep.front() = keep.back() = 1;
  // An explicit stack of spans keeps long lines from recursing deeply.
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, points.size() - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    float worst = -1.0f;
    std::size_t worstIndex = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const float d = DistanceToSegment(points[i], points[first], points[last]);
      if (d > worst) {
        worst = d;
        worstIndex = i;
      }
    }
    // With no points in between, worstIndex is still first. The comparison is strict, so a point
    // exactly at the tolerance is dropped.
    if (worstIndex != first && worst > tolerance) {
      keep[worstIndex] = 1;
      spans.emplace_back(first, worstIndex);
      spans.emplace_back(worstIndex, last);
    }
  }
  std::vector<glm::vec3> out;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (keep[i]) out.push_back(points[i]);
  }
  return out;
}

}  // namespace engine::render
