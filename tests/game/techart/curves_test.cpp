/*
 * Checks the curve and sphere helpers against values worked out independently: closed Bezier
 * formulas, a repeated sampling sum and the spacing expected on a sphere. The city's own lane
 * curve is compared with the shared quadratic one, so a change to either that alters the shape
 * shows up here.
 */
#include "game/techart/curves/curves.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/city/road_layout.h"

namespace game::techart {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(BezierCurve, MatchesClosedFormsAndClampsT) {
  const glm::vec3 a{0, 0, 0}, b{1, 2, 0}, c{2, 0, 0}, d{3, 3, 1};
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0.5 * 1 + 0.25 * 2 = 1 and y is 0.5 * 2
  // = 1.
  ExpectNear(BezierCurve::Square(a, b, c, 0.5f), {1, 1, 0});
  ExpectNear(BezierCurve::Square(a, b, c, -3.0f), a);
  ExpectNear(BezierCurve::Square(a, b, c, 7.0f), c);
  for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
    const float u = 1 - t;
    ExpectNear(BezierCurve::Cube(a, b, c, d, t),
               u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d);
  }
  // The tangent is the raw derivative, not a unit vector: (3, 6, 0) at the start and (3, 9, 3) at
  // the end.
  ExpectNear(BezierCurve::Tangent(a, b, c, d, 0.0f), 3.0f * (b - a));
  ExpectNear(BezierCurve::Tangent(a, b, c, d, 1.0f), 3.0f * (d - c));
}

TEST(BezierCurve, CityLanesUseTheSameQuadraticCurve) {
  const glm::vec3 start{-6, 0, 2}, control{0, 0, 2}, end{0, 0, 8};
  // The range runs past 0 and 1 on purpose, so both functions must also clamp t alike.
  for (float t = -0.5f; t <= 1.5f; t += 0.05f)
    ExpectNear(city::BezierSquare(start, control, end, t),
               BezierCurve::Square(start, control, end, t));
}

TEST(BezierCurve, CubeInverseSamplesBelowOneOnly) {
  const glm::vec3 a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0}, d{3, 0, 0};
  float dist = 0;
  // Beyond the end: the last sample, accumulated in single precision, not 1.
  const float last = BezierCurve::CubeInverse(a, b, c, d, {10, 0, 0}, dist);
  // Repeats the additions instead of writing 1, because 0.01f is not exact and a hundred of them
  // end just below 1.
  float expected = 0.0f;
  for (int i = 0; i < 100; ++i) expected += 0.01f;
  EXPECT_FLOAT_EQ(last, expected);
  EXPECT_LT(last, 1.0f);
  EXPECT_NEAR(dist, 10.0f - BezierCurve::Cube(a, b, c, d, last).x, 1e-5f);
  // Before the start: the first sample wins ties and nearer points.
  EXPECT_EQ(BezierCurve::CubeInverse(a, b, c, d, {-1, 0, 0}, dist), 0.0f);
  EXPECT_FLOAT_EQ(dist, 1.0f);
  // A point on the curve is found within a step.
  const float mid = BezierCurve::CubeInverse(a, b, c, d, {1.5f, 0, 0}, dist);
  // The control points are evenly spaced on a line, so x = 3t and 1.5 lies at t = 0.5. A step of
  // 0.01 moves 0.03 along x, which the distance limit of 0.04 allows for.
  EXPECT_NEAR(mid, 0.5f, 0.011f);
  EXPECT_LT(dist, 0.04f);
}

TEST(EvenSphereDistribution, PolesRadiusAndSpread) {
  ExpectNear(EvenSphereDistribution::Calculate(1, 0, 3.0f), {0, 0, 0});
  ExpectNear(EvenSphereDistribution::Calculate(0, 0, 3.0f), {0, 0, 0});
  // The last index gives the pole at -z and index 0 the one at +z; counts of 1 and 0 give the
  // centre instead.
  ExpectNear(EvenSphereDistribution::Calculate(2, 1, 3.0f), {0, 0, -3}, 1e-4f);
  ExpectNear(EvenSphereDistribution::Calculate(2, 0, 3.0f), {0, 0, 3}, 1e-4f);
  // Every point on the sphere, and no two of 200 closer than a fraction of the mean spacing.
  const int n = 200;
  float nearest = 1e9f;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 p = EvenSphereDistribution::Calculate(n, i, 2.0f);
    EXPECT_NEAR(glm::length(p), 2.0f, 1e-4f);
    for (int j = 0; j < i; ++j)
      nearest = std::min(nearest, glm::distance(p, EvenSphereDistribution::Calculate(n, j, 2.0f)));
  }
  // Square root of the sphere's area per point: with radius 2 and 200 points about 0.5, so the
  // closest pair must be more than 0.2 apart.
  const float meanSpacing = std::sqrt(4.0f * 3.14159265f * 4.0f / n);
  EXPECT_GT(nearest, 0.4f * meanSpacing);
}

}  // namespace
}  // namespace game::techart
