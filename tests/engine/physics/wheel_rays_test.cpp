#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

#include <btBulletCollisionCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/physics/detail/wheel_rays.h"

namespace {

// memcpy, not std::bit_cast: the web build's standard library has no bit_cast.
std::uint32_t Bits(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

using engine::physics::detail::RayQuad;

btVector3 Reciprocal(const btVector3& dir) {
  const float inf = std::numeric_limits<float>::infinity();
  return {dir.x() != 0.0f ? 1.0f / dir.x() : inf, dir.y() != 0.0f ? 1.0f / dir.y() : inf,
          dir.z() != 0.0f ? 1.0f / dir.z() : inf};
}

// Four rays at once answer as walk::RayHits does for each: rays straight down (zero
// components, so origins on a face take the no-direction path), tilted, starting inside,
// ending short of the box or just on it, with no reach, and fewer than four; and a box with a
// NaN corner, which the no-direction path refuses.
TEST(WheelRays, FourRaysAtOnceAnswerAsEachAlone) {
  const btDbvtVolume tile = btDbvtVolume::FromMM(btVector3(0, -1, 0), btVector3(24, 0, 24));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const btDbvtVolume broken = btDbvtVolume::FromMM(btVector3(nan, -1, 0), btVector3(24, 0, 24));
  struct Case {
    const btDbvtVolume& box;
    btVector3 dir;
    glm::vec3 origins[4];
    float reach[4];
  };
  const btVector3 tilted = btVector3(0.01f, -1.0f, -0.02f).normalized();
  const Case cases[] = {
      {tile, {0, -1, 0}, {{1, 0.5f, 1}, {0, 0.5f, 1}, {24, 0.5f, 24}, {25, 0.5f, 1}}, {1, 1, 1, 1}},
      {tile,
       {0, -1, 0},
       {{1, 0.5f, 1}, {1, 0.5f, 1}, {1, 0.5f, 1}, {1, 0.5f, 1}},
       {0.5f, 0.49f, 0, 2}},
      {tile, {0, -1, 0}, {{1, -0.5f, 1}, {1, 0, 1}, {-0.0f, 0.3f, 24}, {12, -2, 12}}, {1, 0, 1, 1}},
      {tile,
       tilted,
       {{-0.004f, 0.4f, 1}, {23.99f, 0.4f, 0.003f}, {12, 0.4f, 12}, {30, 0.4f, 3}},
       {0.7f, 0.7f, 0.39f, 0.7f}},
      {tile,
       {1, 0, 0},
       {{-1, -0.5f, 3}, {-1, 0, 3}, {-1, 0.001f, 3}, {-1, -0.5f, 24}},
       {1, 1, 0.9f, 2}},
      {broken,
       {0, -1, 0},
       {{1, 0.5f, 1}, {25, 0.5f, 1}, {-1, 0.5f, 1}, {24, 0.5f, 1}},
       {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const btVector3 inv = Reciprocal(c.dir);
    for (std::size_t count = 1; count <= 4; ++count) {
      const unsigned hits = RayQuad(c.origins, count, inv).Hits(c.box, c.reach);
      for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec3& o = c.origins[i];
        const bool alone = i < count && engine::physics::detail::walk::RayHits(
                                            c.box, btVector3(o.x, o.y, o.z), inv, c.reach[i]);
        EXPECT_EQ(alone, ((hits >> i) & 1u) != 0)
            << "ray " << i << " of " << count << " from " << o.x << "," << o.y << "," << o.z;
      }
    }
  }
  // And many boxes and rays near them, each box a leaf the rays of a wheel may meet.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int hit = 0;
  for (int round = 0; round < 20000; ++round) {
    const btVector3 c(4 * unit(rng), 4 * unit(rng), 4 * unit(rng));
    const btVector3 h(1.5f + unit(rng), 1.5f + unit(rng), 1.5f + unit(rng));
    const btDbvtVolume box = btDbvtVolume::FromMM(c - h, c + h);
    const btVector3 dir =
        round % 3 == 0 ? btVector3(0, -1, 0) : btVector3(0.1f * unit(rng), -1, 0.1f * unit(rng));
    const btVector3 inv = Reciprocal(dir.normalized());
    glm::vec3 origins[4];
    float reach[4];
    for (int i = 0; i < 4; ++i) {
      origins[i] = {c.x() + 2.5f * unit(rng), c.y() + 4 + 3 * unit(rng), c.z() + 2.5f * unit(rng)};
      // Some rays start on a face plane of the box, where a zero component meets it.
      if (round % 5 == 0) origins[i].x = (i % 2 != 0 ? c - h : c + h).x();
      reach[i] = 5.0f + 3.0f * unit(rng);
    }
    const unsigned hits = RayQuad(origins, 4, inv).Hits(box, reach);
    for (int i = 0; i < 4; ++i) {
      const glm::vec3& o = origins[i];
      const bool alone =
          engine::physics::detail::walk::RayHits(box, btVector3(o.x, o.y, o.z), inv, reach[i]);
      ASSERT_EQ(alone, ((hits >> i) & 1u) != 0) << "round " << round << " ray " << i;
      hit += alone ? 1 : 0;
    }
  }
  EXPECT_GT(hit, 8000);  // both answers are common
  EXPECT_LT(hit, 72000);
}

// The rays' bounds taken together hold every box a ray crosses (and are not much larger
// than AddRayBounds' for the rays one by one); a ray reaching far or not finite makes them
// unbounded.
TEST(WheelRays, BoundsOfTheRaysHoldEveryBoxAnyOfThemCrosses) {
  std::mt19937 rng(6);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int crossed = 0;
  for (int round = 0; round < 4000; ++round) {
    const btVector3 dir = round % 2 == 0
                              ? btVector3(0, -1, 0)
                              : btVector3(0.2f * unit(rng), -1, 0.2f * unit(rng)).normalized();
    const btVector3 inv = Reciprocal(dir);
    const float scale = round % 7 == 0 ? 5e5f : 100.0f;  // far from the origin, too
    const btVector3 at(scale * unit(rng), 2 * unit(rng), scale * unit(rng));
    engine::physics::detail::RayBounds bounds(dir);
    const float inf = std::numeric_limits<float>::infinity();
    btVector3 oneByOne(inf, inf, inf);
    btVector3 oneByOneMax(-inf, -inf, -inf);
    btVector3 origins[4];
    float reach[4];
    for (int i = 0; i < 4; ++i) {
      origins[i] = at + btVector3(2 * unit(rng), 0.3f * unit(rng), 3 * unit(rng));
      reach[i] = 0.5f + 0.3f * (unit(rng) + 1.0f);
      bounds.Add(origins[i], reach[i]);
      engine::physics::detail::AddRayBounds(origins[i], dir, reach[i], oneByOne, oneByOneMax);
    }
    btVector3 mn;
    btVector3 mx;
    bounds.Get(mn, mx);
    for (int k = 0; k < 3; ++k) {
      ASSERT_LE(mn[k], oneByOne[k]);
      ASSERT_GE(mx[k], oneByOneMax[k]);
      ASSERT_LT(oneByOne[k] - mn[k], 1.0f);
      ASSERT_LT(mx[k] - oneByOneMax[k], 1.0f);
    }
    // Boxes around the rays' ends, some touching them exactly.
    for (int j = 0; j < 20; ++j) {
      const int i = j % 4;
      const btVector3 end = origins[i] + dir * reach[i];
      const btVector3 c = end + btVector3(0.3f * unit(rng), 0.3f * unit(rng), 0.3f * unit(rng));
      const btVector3 h(0.01f + 0.2f * (unit(rng) + 1), 0.01f + 0.1f * (unit(rng) + 1), 0.2f);
      btDbvtVolume box = btDbvtVolume::FromMM(c - h, c + h);
      if (j % 5 == 0) box = btDbvtVolume::FromMM(end - h * 2, end);
      if (!engine::physics::detail::walk::RayHits(box, origins[i], inv, reach[i])) continue;
      ++crossed;
      ASSERT_TRUE(engine::physics::detail::walk::Overlaps(box, mn, mx)) << "round " << round;
    }
  }
  EXPECT_GT(crossed, 4000);

  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [origin, reach] :
       {std::pair{btVector3(0, 1, 0), 2e6f}, std::pair{btVector3(2e7f, 1, 0), 1.0f},
        std::pair{btVector3(nan, 1, 0), 1.0f}, std::pair{btVector3(0, 1, 0), nan}}) {
    engine::physics::detail::RayBounds bounds(btVector3(0, -1, 0));
    bounds.Add(btVector3(1, 1, 1), 1.0f);
    bounds.Add(origin, reach);
    btVector3 mn;
    btVector3 mx;
    bounds.Get(mn, mx);
    EXPECT_EQ(mn, btVector3(-inf, -inf, -inf));
    EXPECT_EQ(mx, btVector3(inf, inf, inf));
  }
}

// A box placed once for rays of one direction casts as Raycast does, to the bit: boxes on
// the world's axes and turned, rays straight down (zero parts of the direction in the box's
// frame), nearly along an axis, from inside, on faces, beyond reach.
TEST(WheelRays, APlacedBoxCastsAsRaycastDoes) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int hits = 0;
  for (int round = 0; round < 20000; ++round) {
    engine::physics::detail::Obb box;
    box.center = {10 * unit(rng), unit(rng), 10 * unit(rng)};
    box.half = {0.1f + 2 * (unit(rng) + 1), 0.1f + (unit(rng) + 1), 0.1f + 2 * (unit(rng) + 1)};
    if (round % 3 != 0) {
      const glm::quat q =
          glm::normalize(round % 3 == 1 ? glm::angleAxis(3.0f * unit(rng), glm::vec3(0, 1, 0))
                                        : glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
      const glm::mat3 m = glm::mat3_cast(q);
      for (int k = 0; k < 3; ++k) box.axis[k] = m[k];
    }
    glm::vec3 dir(0, -1, 0);
    if (round % 4 == 1) dir = glm::normalize(glm::vec3(1e-7f * unit(rng), -1, 0));
    if (round % 4 == 2) dir = glm::normalize(glm::vec3(unit(rng), unit(rng), unit(rng)));
    engine::physics::detail::PlacedRayBox placed;
    placed.Place(box, dir);
    for (int r = 0; r < 4; ++r) {
      glm::vec3 origin = box.center + glm::vec3(4 * unit(rng), 2 + 2 * unit(rng), 4 * unit(rng));
      if (r == 1) origin = box.center + box.axis[0] * box.half.x + glm::vec3(0, 1, 0);
      if (r == 2) origin = box.center + 0.5f * unit(rng) * box.half;
      const float reach = r == 3 ? 0.5f : 6.0f;
      float d0 = -1.0f;
      float d1 = -1.0f;
      glm::vec3 n0(-2.0f);
      glm::vec3 n1(-2.0f);
      const bool a = engine::physics::detail::Raycast(origin, dir, reach, box, d0, n0);
      const bool b = placed.Cast(origin, reach, d1, n1);
      ASSERT_EQ(a, b) << "round " << round << " ray " << r;
      ASSERT_EQ(Bits(d0), Bits(d1)) << "round " << round << " ray " << r;
      for (int k = 0; k < 3; ++k) ASSERT_EQ(Bits(n0[k]), Bits(n1[k])) << "round " << round;
      hits += a ? 1 : 0;
    }
  }
  EXPECT_GT(hits, 8000);  // both answers are common
  EXPECT_LT(hits, 72000);
}

}  // namespace
