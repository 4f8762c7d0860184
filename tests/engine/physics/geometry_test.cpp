#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/detail/geometry.h"

namespace {

using engine::physics::detail::Obb;
using engine::physics::detail::Sphere;

Obb MakeBox(const glm::vec3& c, const glm::vec3& half, float yawDegrees = 0.0f) {
  const glm::quat q = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  Obb b;
  b.center = c;
  b.axis[0] = q * glm::vec3(1, 0, 0);
  b.axis[1] = q * glm::vec3(0, 1, 0);
  b.axis[2] = q * glm::vec3(0, 0, 1);
  b.half = half;
  return b;
}

TEST(Geometry, BoxOverlapUsesTheEdgeAxes) {
  const Obb a = MakeBox({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(engine::physics::detail::Overlap(a, MakeBox({1.9f, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(engine::physics::detail::Overlap(a, MakeBox({2.1f, 0, 0}, {1, 1, 1})));
  // A diamond beside a corner: its bounds overlap, the boxes do not.
  EXPECT_FALSE(engine::physics::detail::Overlap(a, MakeBox({2.35f, 0, 2.35f}, {1, 1, 1}, 45.0f)));
  EXPECT_TRUE(engine::physics::detail::Overlap(a, MakeBox({1.6f, 0, 1.6f}, {1, 1, 1}, 45.0f)));
  EXPECT_TRUE(engine::physics::detail::Overlap(a, Sphere{{1.5f, 0, 0}, 0.6f}));
  EXPECT_FALSE(engine::physics::detail::Overlap(a, Sphere{{1.5f, 1.5f, 0}, 0.6f}));
}

TEST(Geometry, SweepDistancesAndNormals) {
  struct Case {
    const char* name;
    Obb target;
    glm::vec3 dir;
    bool hit;
    float distance;
    glm::vec3 normal;
  };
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
  EXPECT_NEAR(d, 4.5f, 1e-3f);
  EXPECT_NEAR(n.z, -1.0f, 1e-3f);
}

TEST(Geometry, RayHitsFacesAndSkipsShapesAroundTheOrigin) {
  const Obb box = MakeBox({0, 0, 10}, {1, 1, 1}, 90.0f);
  float d = 0.0f;
  glm::vec3 n{0.0f};
  ASSERT_TRUE(engine::physics::detail::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, box, d, n));
  EXPECT_NEAR(d, 9.0f, 1e-5f);
  EXPECT_NEAR(n.z, -1.0f, 1e-5f);
  EXPECT_FALSE(engine::physics::detail::Raycast({0, 0, 10}, {0, 0, 1}, 100.0f, box, d, n));
  EXPECT_FALSE(engine::physics::detail::Raycast({0, 2, 0}, {0, 0, 1}, 100.0f, box, d, n));
  ASSERT_TRUE(engine::physics::detail::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f,
                                               Sphere{{0, 0, 5}, 1.0f}, d, n));
  EXPECT_NEAR(d, 4.0f, 1e-5f);
}

}  // namespace
