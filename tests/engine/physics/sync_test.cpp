#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::physics::Collider;
using engine::physics::Ray;
using engine::physics::RaycastHit;

class StandaloneSyncTest : public physics_test::PhysicsTest {};

// The collider a downward ray at (x, z) hits first, or nullptr.
Collider* Below(engine::physics::PhysicsWorld& world, float x, float z) {
  RaycastHit hit;
  if (!world.Raycast(Ray{{x, 10.0f, z}, {0, -1, 0}}, hit, 20.0f)) return nullptr;
  return hit.collider;
}

// A row of static boxes, one moved directly and one through its parent: only those two are
// synced, they are found where they went, and the boxes that stayed are still found.
TEST_F(StandaloneSyncTest, OnlyMovedStaticCollidersAreSynced) {
  std::vector<Collider*> row;
  for (int i = 0; i < 40; ++i) row.push_back(&Box("box", {3.0f * static_cast<float>(i), 0, 0}));
  engine::SceneObject& parent = Object("parent", {0, 0, 50});
  Collider& child = Object("child", {0, 0, 0}, &parent.GetTransform())
                        .AddComponent<engine::physics::CollisionBox>();
  Step();
  EXPECT_EQ(Below(World(), 0, 50), &child);

  Step();
  EXPECT_EQ(World().LastSyncedColliderCount(), 0u) << "nothing moved";

  row[5]->GetTransform().SetPosition({15.0f, 0, 20.0f});
  parent.GetTransform().SetPosition({-30.0f, 0, 50.0f});
  World().SyncTransforms();
  EXPECT_EQ(World().LastSyncedColliderCount(), 2u);
  EXPECT_EQ(Below(World(), 15.0f, 20.0f), row[5]);
  EXPECT_EQ(Below(World(), 15.0f, 0), nullptr) << "the old place is empty";
  EXPECT_EQ(Below(World(), -30.0f, 50.0f), &child);
  EXPECT_EQ(Below(World(), 0, 50.0f), nullptr);
  EXPECT_EQ(Below(World(), 12.0f, 0), row[4]);
  EXPECT_EQ(Below(World(), 18.0f, 0), row[6]);

  World().SyncTransforms();
  EXPECT_EQ(World().LastSyncedColliderCount(), 0u);

  // Moved while disabled: placed where it is when enabled again, and watched again.
  row[7]->SetEnabled(false);
  row[7]->GetTransform().SetPosition({21.0f, 0, -20.0f});
  row[7]->SetEnabled(true);
  Step();
  EXPECT_EQ(Below(World(), 21.0f, -20.0f), row[7]);
  row[7]->GetTransform().SetPosition({21.0f, 0, -30.0f});
  World().SyncTransforms();
  EXPECT_EQ(World().LastSyncedColliderCount(), 1u);
  EXPECT_EQ(Below(World(), 21.0f, -30.0f), row[7]);

  // Destroyed after moving: the pending move is dropped with it.
  row[8]->GetTransform().SetPosition({24.0f, 0, 40.0f});
  engine_.Scenes().Destroy(row[8]->Object());
  Step();
  EXPECT_EQ(Below(World(), 24.0f, 40.0f), nullptr);
}

}  // namespace
