#pragma once

#include <glm/vec3.hpp>

// Curve and point-distribution math of the tech-art helpers.
namespace game::techart {

// Bézier curves by repeated linear interpolation; t is clamped to [0, 1].
struct BezierCurve {
  // Quadratic curve through control points v0, v1, v2.
  static glm::vec3 Square(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2, float t);
  // Cubic curve.
  static glm::vec3 Cube(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
                        const glm::vec3& v3, float t);
  // The cubic curve's derivative at t (not normalised).
  static glm::vec3 Tangent(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
                           const glm::vec3& v3, float t);
  // The parameter of the sampled curve point nearest to p: t runs from 0 in single-precision
  // steps of 0.01 while below 1 (t = 1 itself is never sampled); the first of equal distances
  // wins. minDist receives the winning distance.
  static float CubeInverse(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
                           const glm::vec3& v3, const glm::vec3& p, float& minDist);
};

// Points spread evenly over a sphere: index 0 at the +z pole, count - 1 at the -z pole.
struct EvenSphereDistribution {
  // Point `index` of `count` on a sphere of `radius`; the origin with fewer than 2 points.
  static glm::vec3 Calculate(int count, int index, float radius);
};

}  // namespace game::techart
