/*
 * Collects debug lines stamped with an expiry on the clock given by SetTime, and drops them in
 * Expire. Rays and paths are reduced to DrawLine calls.
 */
#include "engine/render/debug_lines.h"

#include <algorithm>

namespace engine::render {

void DebugLines::DrawLine(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color,
                          float duration, bool depthTest) {
  // A one-frame line survives exactly one Expire.
  lines_.push_back({a, b, color, duration > 0.0f ? now_ + duration : -1.0, depthTest});
}

void DebugLines::DrawRay(const glm::vec3& origin, const glm::vec3& direction,
                         const glm::vec4& color, float duration, bool depthTest) {
  DrawLine(origin, origin + direction, color, duration, depthTest);
}

void DebugLines::DrawPath(const std::vector<glm::vec3>& points, const glm::vec4& color,
                          float duration) {
  // Fewer than two points draw nothing.
  for (std::size_t i = 1; i < points.size(); ++i)
    DrawLine(points[i - 1], points[i], color, duration);
}

void DebugLines::Expire() {
  // With a clock at 0 or above, the -1 of a one-frame line is already past. A line drawn at 10 for
  // 2 seconds stays at 12 and goes at any later time.
  std::erase_if(lines_, [&](const Line& l) { return l.expires < now_; });
}

}  // namespace engine::render
