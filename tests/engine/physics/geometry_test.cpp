/*
 * Checks overlap, sweep and ray tests on oriented boxes and spheres against distances and normals
 * worked out by hand. Box overlap is also compared with a slow reference that tries the full set
 * of separating axes, over thousands of random pairs from a seeded generator. The cases build
 * their boxes through one pair of helpers, which turn a centre, half extents and a rotation into
 * the axes the geometry code reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/detail/geometry.h"

namespace {

using engine::physics::detail::Obb;
using engine::physics::detail::Sphere;

// The axes are the unit vectors turned by q, so q must have unit length for them to stay
// orthonormal. Sizes are half extents: {1, 1, 1} is a cube two units wide.
Obb MakeBox(const glm::vec3& c, const glm::vec3& half, const glm::quat& q) {
  Obb b;
  b.center = c;
  b.axis[0] = q * glm::vec3(1, 0, 0);
  b.axis[1] = q * glm::vec3(0, 1, 0);
  b.axis[2] = q * glm::vec3(0, 0, 1);
  b.half = half;
  return b;
}

Obb MakeBox(const glm::vec3& c, const glm::vec3& half, float yawDegrees = 0.0f) {
  return MakeBox(c, half, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
}

TEST(Geometry, BoxOverlapUsesTheEdgeAxes) {
  const Obb a = MakeBox({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(engine::physics::detail::Overlap(a, MakeBox({1.9f, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(engine::physics::detail::Overlap(a, MakeBox({2.1f, 0, 0}, {1, 1, 1})));
  // A diamond beside a corner: its bounds overlap, the boxes do not.
  EXPECT_FALSE(engine::physics::detail::Overlap(a, MakeBox({2.35f, 0, 2.35f}, {1, 1, 1}, 45.0f)));
  // On the diagonal axis the radii add up to 1.414 + 1 = 2.414. Centres offset by 2.35 in x and z
  // lie 3.32 apart there, those offset by 1.6 only 2.26.
  EXPECT_TRUE(engine::physics::detail::Overlap(a, MakeBox({1.6f, 0, 1.6f}, {1, 1, 1}, 45.0f)));
  EXPECT_TRUE(engine::physics::detail::Overlap(a, Sphere{{1.5f, 0, 0}, 0.6f}));
  // The nearest point of the box is (1, 1, 0), 0.707 from the sphere's centre and so beyond its
  // radius of 0.6.
  EXPECT_FALSE(engine::physics::detail::Overlap(a, Sphere{{1.5f, 1.5f, 0}, 0.6f}));
}

// Every one of the fifteen axes tried, in plain arithmetic: what the box test must agree
// with, bit for bit, however it orders or skips its axes.
bool AllAxesOverlap(const Obb& a, const Obb& b) {
  // Half the length of the box's shadow on the unit axis l.
  auto radius = [](const Obb& o, const glm::vec3& l) {
    return o.half.x * std::abs(glm::dot(o.axis[0], l)) +
           o.half.y * std::abs(glm::dot(o.axis[1], l)) +
           o.half.z * std::abs(glm::dot(o.axis[2], l));
  };
  const glm::vec3 d = b.center - a.center;
  auto separates = [&](const glm::vec3& l) {
    // The comparison is strict, so boxes that just touch count as overlapping.
    return std::abs(glm::dot(d, l)) > radius(a, l) + radius(b, l);
  };
  for (const auto& l : a.axis)
    if (separates(l)) return false;
  for (const auto& l : b.axis)
    if (separates(l)) return false;
  for (const auto& x : a.axis) {
    for (const auto& y : b.axis) {
      const glm::vec3 c = glm::cross(x, y);
      const float len = glm::length(c);
      // Parallel edges give a cross product near zero, which has no usable direction to normalise;
      // the face axes already decide such pairs.
      if (len > 1e-4f && separates(c / len)) return false;
    }
  }
  return true;
}

TEST(Geometry, BoxOverlapAgreesWithEveryAxisTried) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> size(0.01f, 3.0f);
  auto rotation = [&](int kind) {
    // The quaternion constructor takes w first, so this is no rotation.
    if (kind == 0) return glm::quat(1, 0, 0, 0);
    if (kind == 1) return glm::angleAxis(3.2f * unit(rng), glm::vec3(0, 1, 0));  // yaw only
    return glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
  };
  int overlaps = 0;
  int apart = 0;
  for (int i = 0; i < 20000; ++i) {
    // Far from the origin, like a city's tiles, and often touching or nested.
    const glm::vec3 base(2000.0f * unit(rng), 0.0f, 2000.0f * unit(rng));
    const Obb a = MakeBox(base, {size(rng), size(rng), size(rng)}, rotation(i % 3));
    const glm::vec3 half(size(rng), size(rng), size(rng));
    glm::vec3 offset(4.0f * unit(rng), 4.0f * unit(rng), 4.0f * unit(rng));
    if (i % 4 == 0) offset.y = a.half.y + half.y;  // resting on top: faces touch exactly
    if (i % 4 == 1) offset *= 0.1f;                // centre inside
    if (i % 8 == 2) offset.x = a.half.x + half.x;  // side by side: touching when unrotated
    // With i % 3 for the first box and (i / 3) % 3 for the second, nine cases in a row cover each
    // pairing of rotation kinds.
    const Obb b = MakeBox(base + offset, half, rotation((i / 3) % 3));
    const bool expected = AllAxesOverlap(a, b);
    ASSERT_EQ(engine::physics::detail::Overlap(a, b), expected) << "case " << i;
    ASSERT_EQ(engine::physics::detail::Overlap(b, a), AllAxesOverlap(b, a)) << "case " << i;
    (expected ? overlaps : apart) += 1;
  }
  // Both outcomes are well represented.
  EXPECT_GT(overlaps, 4000);
  EXPECT_GT(apart, 4000);
  // A car's box resting on a road slab, the most common trigger pair of a city.
  const Obb slab = MakeBox({216, -0.5f, 0}, {12, 0.5f, 12}, glm::quat(1, 0, 0, 0));
  // The car's underside is at 0.73 - 0.73 = 0 and the slab's top at -0.5 + 0.5 = 0, so the faces
  // meet exactly whatever the random yaw.
  const Obb car = MakeBox({217.73f, 0.73f, -3}, {0.9f, 0.73f, 0.52f}, rotation(1));
  EXPECT_EQ(engine::physics::detail::Overlap(slab, car), AllAxesOverlap(slab, car));
}

TEST(Geometry, SweepDistancesAndNormals) {
  // A zero normal means the normal is not compared, as for a hit on a corner; distance and normal
  // are ignored when no hit is expected.
  struct Case {
    const char* name;
    Obb target;
    glm::vec3 dir;
    bool hit;
    float distance;
    glm::vec3 normal;
  };
  // Its half depth along z is 0.5, so the straight sweep to a cube at z = 5 travels 5 - 1 - 0.5 =
  // 3.5.
  const Obb probe = MakeBox({0, 0, 0}, {1, 0.5f, 0.5f});
  const Case cases[] = {
      {"straight ahead", MakeBox({0, 0, 5}, {1, 1, 1}), {0, 0, 1}, true, 3.5f, {0, 0, -1}},
      {"off to the side", MakeBox({3, 0, 5}, {1, 1, 1}), {0, 0, 1}, false, 0, {}},
      {"behind", MakeBox({0, 0, -5}, {1, 1, 1}), {0, 0, 1}, false, 0, {}},
      {"corner first",
       MakeBox({0, 0, 5}, {1, 1, 1}, 45.0f),
       {0, 0, 1},
       true,
       5.0f - 1.41421356f - 0.5f,
       {}},
      // x overlaps after 2.5 / sqrt(0.5), z (the last axis to close) after 3 / sqrt(0.5)
      {"diagonal",
       MakeBox({4, 0, 4}, {0.5f, 0.5f, 0.5f}),
       glm::normalize(glm::vec3(1, 0, 1)),
       true,
       3.0f * 1.41421356f,
       {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float d = -1.0f;
    glm::vec3 n{0.0f};
    ASSERT_EQ(engine::physics::detail::Sweep(probe, c.dir, 20.0f, c.target, d, n), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(d, c.distance, 1e-4f);
    if (glm::length(c.normal) > 0.0f) {
      EXPECT_NEAR(glm::length(n - c.normal), 0.0f, 1e-4f);
    }
  }
  float d = 0.0f;
  glm::vec3 n{0.0f};
  ASSERT_TRUE(
      engine::physics::detail::Sweep(probe, {0, 0, 1}, 20.0f, Sphere{{0.5f, 0, 6}, 1.0f}, d, n));
  // The sphere's centre is within the probe's width in x, so the front face meets it head on after
  // 6 - 1 - 0.5 = 4.5.
  EXPECT_NEAR(d, 4.5f, 1e-3f);
  EXPECT_NEAR(n.z, -1.0f, 1e-3f);
}

TEST(Geometry, RayHitsFacesAndSkipsShapesAroundTheOrigin) {
  const Obb box = MakeBox({0, 0, 10}, {1, 1, 1}, 90.0f);
  float d = 0.0f;
  glm::vec3 n{0.0f};
  ASSERT_TRUE(engine::physics::detail::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, box, d, n));
  // A quarter turn leaves a cube's extents unchanged, so the near face is at 10 - 1 = 9.
  EXPECT_NEAR(d, 9.0f, 1e-5f);
  EXPECT_NEAR(n.z, -1.0f, 1e-5f);
  // A ray that starts inside the box reports no hit, not even on the far face; the next one passes
  // above the top at y = 1.
  EXPECT_FALSE(engine::physics::detail::Raycast({0, 0, 10}, {0, 0, 1}, 100.0f, box, d, n));
  EXPECT_FALSE(engine::physics::detail::Raycast({0, 2, 0}, {0, 0, 1}, 100.0f, box, d, n));
  ASSERT_TRUE(engine::physics::detail::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f,
                                               Sphere{{0, 0, 5}, 1.0f}, d, n));
  EXPECT_NEAR(d, 4.0f, 1e-5f);
}

}  // namespace
