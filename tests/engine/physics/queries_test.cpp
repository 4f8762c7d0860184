/*
 * Tests the physics world's ray casts, box casts and overlap checks: which colliders they report,
 * in what order, at what distance and under which layer masks. Objects are set up first and a
 * Step() then lets the world take in their places before most queries run. The replaced global
 * operator new counts allocations while a flag is set, which lets one test show that queries into
 * a caller's buffer allocate nothing.
 */
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/physics/queries.h"
#include "tests/engine/physics/physics_fixture.h"

// Counts allocations while `counting` is set (this test binary only).
namespace {
// Atomic because the replaced operator new serves every thread of the binary.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
  // request asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the right release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace physics_test {
namespace {

using engine::physics::Collider;
using engine::physics::CollisionBox;
using engine::physics::LayerBit;
using engine::physics::Layers;
using engine::physics::QueryTriggers;
using engine::physics::Ray;
using engine::physics::RaycastHit;

// Three unit boxes in a line, told apart by layer and trigger flag, so that each mask or trigger
// setting picks out a different first hit.
class QueryTest : public PhysicsTest {
 protected:
  // Along +z: a road tile (layer Roads) at z 5, a trigger volume at z 10, a car at z 15.
  QueryTest() {
    road_ = &Box("road", {0, 0, 5});
    road_->Object().SetLayer(Layers::kRoads);
    volume_ = &Box("volume", {0, 0, 10});
    volume_->SetIsTrigger(true);
    car_ = &Box("car", {0, 0, 15});
    car_->Object().SetLayer(Layers::kCars);
    Step();
  }
  CollisionBox* road_;
  CollisionBox* volume_;
  CollisionBox* car_;
};

TEST_F(QueryTest, RayCastFindsTheNearestColliderOfTheMask) {
  const Ray ray{{0, 0, 0}, {0, 0, 2}};  // direction is normalised by the query
  struct Case {
    const char* name;
    engine::physics::LayerMask mask;
    QueryTriggers triggers;
    Collider* expected;
    float distance;
  };
  // Each distance is the box's centre less half its edge, so the road at z 5 is hit at 4.5. The
  // masks peel off one box after another.
  const Case cases[] = {
      {"everything", engine::physics::kAllLayers, QueryTriggers::Collide, road_, 4.5f},
      {"through the roads", ~LayerBit(Layers::kRoads), QueryTriggers::Collide, volume_, 9.5f},
      {"no triggers", ~LayerBit(Layers::kRoads), QueryTriggers::Ignore, car_, 14.5f},
      {"cars only", LayerBit(Layers::kCars), QueryTriggers::Collide, car_, 14.5f},
      {"nothing", LayerBit(Layers::kMoney), QueryTriggers::Collide, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool found = World().Raycast(ray, hit, 100.0f, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider, c.expected);
    EXPECT_FLOAT_EQ(hit.distance, c.distance);
    // The ray starts at z 0, so the hit's z equals its distance; a distance still scaled by the
    // direction's length of 2 would not match.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
  }
  RaycastHit hit;
  EXPECT_FALSE(World().Raycast(ray, hit, 4.0f)) << "beyond maxDistance";
  // The road spans z 4.5 to 5.5 and this ray ends at 5.4, so it never leaves the box it starts in.
  EXPECT_FALSE(World().Raycast({{0, 0, 5}, {0, 0, 1}}, hit, 0.4f)) << "origin inside the road";
}

TEST_F(QueryTest, RayCastAllListsHitsNearestFirst) {
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  const auto all = World().RaycastAll(ray, 100.0f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, road_);
  EXPECT_EQ(all[1].collider, volume_);
  EXPECT_EQ(all[2].collider, car_);
  // Two slots for three hits: the count returned is what was stored, and the farthest hit, the
  // car, is the one left out.
  std::array<RaycastHit, 2> two;
  ASSERT_EQ(World().RaycastAll(ray, two, 100.0f), 2);
  EXPECT_EQ(two[0].collider, road_);
  EXPECT_EQ(two[1].collider, volume_);
}

TEST_F(QueryTest, PlainRayCastSearchesEveryOpenWorld) {
  engine_.Scenes().RegisterScene("Other", [](engine::Scene&) {});
  // Additive loading keeps the first scene open, so the cast has two worlds to search.
  engine::Scene* other = engine_.Scenes().LoadScene("Other", engine::LoadSceneMode::Additive);
  auto& near = other->CreateObject("near");
  near.GetTransform().SetPosition({0, 0, 2});
  near.AddComponent<CollisionBox>();
  RaycastHit hit;
  // The new box's face is at z 1.5, ahead of the road's at 4.5, though it lies in the other scene.
  // No Step() runs after it is added.
  ASSERT_TRUE(engine::physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 100.0f));
  EXPECT_EQ(hit.collider->Object().Name(), "near");
  ASSERT_TRUE(engine::physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 100.0f,
                                       engine::physics::GetMask({"Roads"})));
  // The near box is not on the Roads layer, so the answer now comes from the first scene.
  EXPECT_EQ(hit.collider, road_);
  EXPECT_THROW(engine::physics::GetMask({"Nowhere"}), std::invalid_argument);
}

// Casts a box along +z at cars only; the helpers keep the probe and the car size fixed, so
// distances can be worked out by hand.
class SweepTest : public PhysicsTest {
 protected:
  // A probe 2 wide, 1 high, 1 long at the origin looking along +z.
  int Probe(std::span<RaycastHit> hits, float distance = 10.0f) {
    // BoxCast takes half extents, whereas the Box and Body helpers take full sizes.
    return World().BoxCast({0, 0, 0}, {1.0f, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0), {0, 0, 1}, hits,
                           distance, LayerBit(Layers::kCars));
  }
  // Cars are 4 long, so an unturned car's near face lies 2 before its centre along z.
  CollisionBox& Car(const char* name, const glm::vec3& at) {
    auto& rb = Body(name, at, {2, 1, 4});
    rb.Object().SetLayer(Layers::kCars);
    return *rb.Object().Attached<CollisionBox>();
  }
};

TEST_F(SweepTest, ReportsTheNearerOfTwoCarsAndIgnoresOtherLayers) {
  // The farther car is made first, so creation order cannot pass for sorting by distance.
  CollisionBox& far = Car("far", {0.5f, 0, 9.5f});
  CollisionBox& nearCar = Car("near", {-1.0f, 0, 5.0f});
  // If the mask let it through, the wall would be the first hit, at 2 - 0.1 - 0.5 = 1.4.
  Box("wall", {0, 0, 2}, {4, 4, 0.2f});  // Default layer, not in the mask
  Step();
  std::array<RaycastHit, 5> hits;
  ASSERT_EQ(Probe(hits), 2);
  EXPECT_EQ(hits[0].collider, &nearCar);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);  // 5 - 2 (half car) - 0.5 (half probe)
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(hits[1].collider, &far);
  EXPECT_NEAR(hits[1].distance, 7.0f, 1e-4f);
  std::array<RaycastHit, 1> one;
  ASSERT_EQ(Probe(one), 1) << "a full buffer keeps the nearest";
  EXPECT_EQ(one[0].collider, &nearCar);
  ASSERT_EQ(Probe(hits, 2.0f), 0) << "beyond the cast distance";

  // Only the two queries run while counting is on. Their result is checked afterwards, since the
  // test macros may allocate themselves.
  allocations = 0;
  counting = true;
  const int found = Probe(hits);
  RaycastHit hit;
  World().Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 100.0f);
  counting = false;
  EXPECT_EQ(found, 2);
  EXPECT_EQ(allocations.load(), 0) << "queries into a caller's buffer allocate nothing";
}

TEST_F(SweepTest, ACarAlreadyOverlappingTheProbeIsAHitAtZero) {
  Car("ahead", {0, 0, 6});
  // Spans x 0.5 to 2.5 and z -1 to 3, so it overlaps the probe before the cast moves. The other
  // car is first met at 6 - 2 - 0.5 = 3.5.
  CollisionBox& inside = Car("inside", {1.5f, 0, 1.0f});
  Step();
  std::array<RaycastHit, 5> hits;
  ASSERT_EQ(Probe(hits), 2);
  EXPECT_EQ(hits[0].collider, &inside);
  EXPECT_EQ(hits[0].distance, 0.0f);
  // With no face crossed on the way, the normal expected is the reverse of the cast direction.
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-6f);
}

TEST_F(SweepTest, RotatedProbeAndMovedCarsAreSeenAfterTheStep) {
  auto& car = Car("car", {10, 0, 0});
  Step();
  std::array<RaycastHit, 5> hits;
  // Facing +x: yaw 90 degrees.
  const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  ASSERT_EQ(World().BoxCast({0, 0, 0}, {1.0f, 0.5f, 0.5f}, yaw, yaw * glm::vec3(0, 0, 1), hits,
                            20.0f, LayerBit(Layers::kCars)),
            1);
  // The car is not turned, so its half width of 1 faces the probe, while the turned probe's half
  // length of 0.5 lies along x. An unturned probe would stop at 8.
  EXPECT_NEAR(hits[0].distance, 10.0f - 1.0f - 0.5f, 1e-4f);
  car.GetTransform().SetPosition({0, 0, 3});
  EXPECT_EQ(Probe(hits), 0) << "a transform move takes effect at the next step";
  Step();
  ASSERT_EQ(Probe(hits), 1);
  EXPECT_NEAR(hits[0].distance, 3.0f - 2.0f - 0.5f, 1e-4f);
}

TEST_F(SweepTest, OverlapBoxListsCollidersInOrder) {
  CollisionBox& a = Car("a", {0, 0, 0});
  CollisionBox& b = Car("b", {3, 0, 0});
  Car("c", {10, 0, 0});
  Step();
  std::array<Collider*, 4> out{};
  // The query box covers x 0.5 to 2.5, reaching a (up to 1) and b (from 2) but not c (from 9).
  ASSERT_EQ(World().OverlapBox({1.5f, 0, 0}, {1.0f, 1.0f, 1.0f}, glm::quat(1, 0, 0, 0), out), 2);
  EXPECT_EQ(out[0], &a);
  EXPECT_EQ(out[1], &b);
  // Covers x 5.5 to 6.5, in the gap between b's edge at 4 and c's at 9.
  EXPECT_FALSE(World().CheckBox({6, 0, 0}, {0.5f, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0)));
}

}  // namespace
}  // namespace physics_test
