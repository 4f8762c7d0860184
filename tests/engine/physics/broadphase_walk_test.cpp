#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/broadphase_walk.h"

namespace {

using engine::physics::detail::BroadphaseLeaf;

// A broadphase of boxes on a grid of tiles (touching edges, some stacked) plus loose boxes,
// walked by a ray the tree way and the leaf-list way.
class RayWalk : public ::testing::Test {
 protected:
  RayWalk() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int x = 0; x < 12; ++x) {
      for (int z = 0; z < 12; ++z) {
        const btVector3 mn(24.0f * static_cast<float>(x), -1.0f, 24.0f * static_cast<float>(z));
        Add(mn, mn + btVector3(24.0f, 1.0f, 24.0f));
        if ((x + z) % 5 == 0) Add(mn + btVector3(2, 1, 2), mn + btVector3(10, 1.3f, 10));
      }
    }
    for (int i = 0; i < 150; ++i) {
      const btVector3 c(288.0f * unit(rng), 3.0f * unit(rng), 288.0f * unit(rng));
      const btVector3 h(0.2f + 2.0f * unit(rng), 0.2f + unit(rng), 0.2f + 2.0f * unit(rng));
      Add(c - h, c + h);
    }
    // Half the boxes end up in the broadphase's set of resting leaves.
    for (int i = 0; i < 4; ++i) broadphase_.calculateOverlappingPairs(&dispatcher_);
    for (std::size_t i = 0; i < objects_.size(); i += 2) {
      btBroadphaseProxy* p = objects_[i]->getBroadphaseHandle();
      broadphase_.setAabb(p, p->m_aabbMin, p->m_aabbMax, &dispatcher_);
    }
  }
  ~RayWalk() override {
    for (auto& o : objects_) broadphase_.destroyProxy(o->getBroadphaseHandle(), &dispatcher_);
  }

  void Add(const btVector3& mn, const btVector3& mx) {
    auto o = std::make_unique<btCollisionObject>();
    o->setBroadphaseHandle(broadphase_.createProxy(mn, mx, 0, o.get(), 1, -1, &dispatcher_));
    objects_.push_back(std::move(o));
  }

  // The leaves a ray visits and the reach each saw; a visit may shorten the reach, as a hit
  // does.
  using Visits = std::vector<std::pair<const btCollisionObject*, float>>;
  template <class Walk>
  static Visits Record(Walk&& walk) {
    Visits out;
    walk([&](const btCollisionObject& o, float& maxT) {
      out.emplace_back(&o, maxT);
      if (out.size() % 2 == 1) maxT *= 0.7f;
    });
    return out;
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

TEST_F(RayWalk, TheLeafListVisitsWhatTheTreeWalkVisitsInItsOrder) {
  struct Ray {
    btVector3 origin, dir;
    float reach;
  };
  std::vector<Ray> rays = {
      {{48.0f, 0.5f, 30.0f}, {0, -1, 0}, 0.7f},           // down onto a tile edge
      {{48.0f, 0.5f, 48.0f}, {0, -1, 0}, 0.7f},           // onto a corner of four tiles
      {{5.0f, 1.8f, 5.0f}, {0, -1, 0}, 0.5f},             // onto a stacked box's top face
      {{5.0f, 1.3f, 5.0f}, {0, -1, 0}, 0.7f},             // starting on a face
      {{-10.0f, 0.5f, 30.0f}, {1, 0, 0}, 400.0f},         // along the grid, far
      {{20.0f, 2.0f, 20.0f}, {0.6f, -0.8f, 0.0f}, 1e9f},  // unbounded reach
  };
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int i = 0; i < 400; ++i) {
    const btVector3 o(144.0f + 150.0f * unit(rng), 0.5f + 0.3f * unit(rng),
                      144.0f + 150.0f * unit(rng));
    btVector3 d(0.05f * unit(rng), -1.0f, 0.05f * unit(rng));
    if (i % 3 == 0) d = btVector3(unit(rng), unit(rng), unit(rng));
    rays.push_back({o, d.normalized(), i % 3 == 0 ? 60.0f : 0.9f});
  }
  std::vector<BroadphaseLeaf> leaves;
  int visited = 0;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const Ray& r = rays[i];
    const Visits tree = Record([&](auto&& f) {
      engine::physics::detail::ForEachOnRay(broadphase_, r.origin, r.dir, r.reach, f);
    });
    // Bounds grown by another ray too, as a vehicle's wheels share one list.
    const float inf = std::numeric_limits<float>::infinity();
    btVector3 mn(inf, inf, inf);
    btVector3 mx(-inf, -inf, -inf);
    engine::physics::detail::AddRayBounds(r.origin, r.dir, r.reach, mn, mx);
    engine::physics::detail::AddRayBounds(r.origin + btVector3(1.5f, 0, 2.5f), r.dir, r.reach, mn,
                                          mx);
    leaves.clear();
    engine::physics::detail::CollectInAabb(broadphase_, mn, mx, leaves);
    const Visits list = Record([&](auto&& f) {
      engine::physics::detail::ForEachOnRayAmong(leaves, r.origin, r.dir, r.reach, f);
    });
    ASSERT_EQ(tree, list) << "ray " << i;
    visited += static_cast<int>(tree.size());
  }
  EXPECT_GT(visited, static_cast<int>(rays.size()) / 2) << "the rays cross leaves";
}

// The box walk (children tested before they are stacked, four lanes a test) collects the
// leaves the plain tree walk with the scalar test finds, in its order: boxes of every size,
// flat ones, ones that only touch a face, and NaN or infinite bounds.
TEST_F(RayWalk, TheBoxWalkCollectsWhatThePlainWalkFindsInItsOrder) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::pair<btVector3, btVector3>> boxes = {
      {{0, 0, 0}, {24, 0, 24}},               // the top face of a tile
      {{47, -2, 47}, {49, 2, 49}},            // four tiles' corner
      {{-inf, -inf, -inf}, {inf, inf, inf}},  // everything
      {{10, nan, 10}, {20, 1, 20}},           // NaN: nothing
      {{300, 0, 300}, {310, 1, 310}},         // off the grid
      {{5, 1.3f, 5}, {5, 1.3f, 5}},           // a point on a stacked box's face
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 600; ++i) {
    const btVector3 c(300.0f * unit(rng) - 6.0f, 3.0f * unit(rng) - 1.0f,
                      300.0f * unit(rng) - 6.0f);
    const float size = i % 4 == 0 ? 60.0f : 4.0f;
    const btVector3 h(size * unit(rng), i % 7 == 0 ? 0.0f : unit(rng), size * unit(rng));
    boxes.emplace_back(c - h, c + h);
  }
  std::vector<BroadphaseLeaf> leaves;
  int found = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto& mn = boxes[i].first;  // lambdas cannot capture bindings in every compiler
    const auto& mx = boxes[i].second;
    std::vector<const btDbvtNode*> plain;
    auto test = [&](const btDbvtVolume& v) {
      return engine::physics::detail::walk::Overlaps(v, mn, mx);
    };
    auto leaf = [&](const btDbvtNode& n) { plain.push_back(&n); };
    engine::physics::detail::walk::Walk(broadphase_.m_sets[0].m_root, test, leaf);
    engine::physics::detail::walk::Walk(broadphase_.m_sets[1].m_root, test, leaf);
    leaves.clear();
    engine::physics::detail::CollectInAabb(broadphase_, mn, mx, leaves);
    ASSERT_EQ(leaves.size(), plain.size()) << "box " << i;
    for (std::size_t k = 0; k < plain.size(); ++k)
      ASSERT_EQ(leaves[k].volume, &plain[k]->volume) << "box " << i << " leaf " << k;
    found += static_cast<int>(plain.size());
  }
  EXPECT_GT(found, static_cast<int>(boxes.size())) << "the boxes find leaves";
}

}  // namespace
