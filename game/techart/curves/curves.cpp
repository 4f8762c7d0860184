/*
 * Evaluates Bézier curves and places points on a sphere, keeping no state between calls. Square
 * and Cube are nested uses of the clamped Lerp, and CubeInverse searches by sampling Cube.
 */
#include "game/techart/curves/curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace game::techart {

namespace {

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

glm::vec3 BezierCurve::Square(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
                              float t) {
  // On one axis, with points 0, 10 and 4 and t = 0.5, the inner steps give 5 and 7 and the outer
  // one 6.
  return Lerp(Lerp(v0, v1, t), Lerp(v1, v2, t), t);
}

glm::vec3 BezierCurve::Cube(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
                            const glm::vec3& v3, float t) {
  return Lerp(Square(v0, v1, v2, t), Square(v1, v2, v3, t), t);
}

glm::vec3 BezierCurve::Tangent(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
                               const glm::vec3& v3, float t) {
  // Uses t as given, without Lerp's clamp. At t = 0 the sum comes to 3 * (v1 - v0), at t = 1 to 3
  // * (v3 - v2).
  const float u = 1.0f - t;
  return -3.0f * u * u * v0 + (3.0f * u * u - 6.0f * u * t) * v1 +
         (6.0f * u * t - 3.0f * t * t) * v2 + 3.0f * t * t * v3;
}

float BezierCurve::CubeInverse(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
                               const glm::vec3& v3, const glm::vec3& p, float& minDist) {
  minDist = std::numeric_limits<float>::max();
  float best = 0.0f;
  for (float t = 0.0f; t < 1.0f; t += 0.01f) {
    // Each call costs about a hundred curve evaluations, and the answer is no finer than the 0.01
    // step.
    const float d = glm::distance(Cube(v0, v1, v2, v3, t), p);
    if (d < minDist) {
      minDist = d;
      best = t;
    }
  }
  return best;
}

glm::vec3 EvenSphereDistribution::Calculate(int count, int index, float radius) {
  // Also keeps the division by count - 1 below from dividing by zero.
  if (count < 2) return glm::vec3(0.0f);
  constexpr float kTwoPi = 6.28318530718f;
  // Equal steps in height cut a sphere into bands of equal area: 5 points get heights 1, 0.5, 0,
  // -0.5 and -1. An index outside 0 to count - 1 would push the argument out of acos's range and
  // give NaN.
  const float phi =
      std::acos(1.0f - 2.0f * static_cast<float>(index) / static_cast<float>(count - 1));
  // Each point turns about 222.5 degrees on from the one before, so neighbours do not line up
  // along one meridian.
  const float theta = static_cast<float>(index) * kTwoPi * 0.618003f;
  return glm::vec3(std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta),
                   std::cos(phi)) *
         radius;
}

}  // namespace game::techart
