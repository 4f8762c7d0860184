#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine::render {

// Douglas-Peucker simplification: keeps the first and the last point, and of the points
// between them only those needed so that every dropped point lies within `tolerance` of the
// simplified line. Lines of two points or less come back unchanged.
std::vector<glm::vec3> SimplifyPolyline(const std::vector<glm::vec3>& points, float tolerance);

// Distance from `p` to the segment a-b (to a itself when a == b).
float DistanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);

}  // namespace engine::render
