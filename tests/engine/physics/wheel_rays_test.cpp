#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/wheel_rays.h"

namespace {

using engine::physics::detail::BroadphaseLeaf;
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

// The leaves near a vehicle's rays are CollectInAabb's, in its order, for query boxes that
// touch leaves' faces and edges exactly.
TEST(WheelRays, LeavesNearTheRaysAreTheWalksLeavesInItsOrder) {
  btDbvtBroadphase broadphase;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto add = [&](const btVector3& mn, const btVector3& mx) {
    auto o = std::make_unique<btCollisionObject>();
    o->setBroadphaseHandle(broadphase.createProxy(mn, mx, 0, o.get(), 1, -1, &dispatcher));
    objects.push_back(std::move(o));
  };
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int x = 0; x < 10; ++x) {
    for (int z = 0; z < 10; ++z) {
      const btVector3 mn(24.0f * static_cast<float>(x), -1.0f, 24.0f * static_cast<float>(z));
      add(mn, mn + btVector3(24.0f, 1.0f, 24.0f));
    }
  }
  for (int i = 0; i < 120; ++i) {
    const btVector3 c(240.0f * unit(rng), 2.0f * unit(rng), 240.0f * unit(rng));
    add(c - btVector3(1, 0.7f, 2), c + btVector3(1, 0.7f, 2));
  }
  // Some leaves rest in the broadphase's second tree.
  for (int i = 0; i < 4; ++i) broadphase.calculateOverlappingPairs(&dispatcher);
  for (std::size_t i = 0; i < objects.size(); i += 3) {
    btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
    broadphase.setAabb(p, p->m_aabbMin, p->m_aabbMax, &dispatcher);
  }
  ASSERT_NE(broadphase.m_sets[0].m_root, nullptr);
  ASSERT_NE(broadphase.m_sets[1].m_root, nullptr);
  const auto keep = [&](const btCollisionObject& o) { return &o != objects[7].get(); };
  std::vector<BroadphaseLeaf> plain;
  std::vector<BroadphaseLeaf> ours;
  for (int round = 0; round < 2000; ++round) {
    // Boxes of a car's size, some with a face or a corner exactly on a tile's.
    btVector3 mn(240.0f * unit(rng), -1.5f + unit(rng), 240.0f * unit(rng));
    if (round % 4 == 0) mn.setX(24.0f * static_cast<float>(round % 10));
    if (round % 8 == 0) mn.setY(0.0f);
    const btVector3 mx = mn + btVector3(2.0f, 1.2f, 4.0f);
    plain.clear();
    ours.clear();
    engine::physics::detail::CollectInAabb(broadphase, mn, mx, plain, keep);
    engine::physics::detail::CollectRayLeaves(broadphase, mn, mx, ours, keep);
    ASSERT_EQ(plain.size(), ours.size()) << "round " << round;
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i].object, ours[i].object);
  }
  for (auto& o : objects) broadphase.destroyProxy(o->getBroadphaseHandle(), &dispatcher);
}

}  // namespace
