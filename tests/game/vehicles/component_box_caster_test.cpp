#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicles/car/component_caster.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

// A probe at the origin looking along +z; 2 wide, 1 high, 1 long, over 10 units.
class ComponentBoxCasterTest : public testing::SceneTest {
 protected:
  ComponentBoxCasterTest() {
    engine::SceneObject& probe = Create("probe");
    caster_ = &probe.AddComponent<ComponentBoxCaster>();
    caster_->raycastAnchor = &probe.GetTransform();
    caster_->extents = {2.0f, 1.0f, 1.0f};
    caster_->castDistance = 10.0f;
    caster_->raycastLayer = engine::physics::LayerBit(engine::physics::Layers::kCars);
  }

  // A 2 x 1 x 4 car whose rear bumper is at z = rear.
  engine::physics::Collider& CarAt(float rear, int layer = engine::physics::Layers::kCars) {
    engine::SceneObject& car = Create("car");
    car.SetLayer(layer);
    car.GetTransform().SetPosition({0.0f, 0.0f, rear + 2.0f});
    return car.AddComponent<engine::physics::CollisionBox>(glm::vec3(2.0f, 1.0f, 4.0f));
  }

  ComponentBoxCaster* caster_ = nullptr;
};

TEST_F(ComponentBoxCasterTest, ReportsNothingAsNoColliderAtZero) {
  CarAt(30.0f);                                    // beyond the probe
  CarAt(4.0f, engine::physics::Layers::kDefault);  // not in the mask
  engine::physics::Collider* hit = &CarAt(50.0f);
  float distance = -1.0f;
  EXPECT_FALSE(caster_->TryCast(hit, distance));
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(distance, 0.0f);
}

TEST_F(ComponentBoxCasterTest, TheNearerOfTwoCarsWins) {
  CarAt(8.0f);
  engine::physics::Collider& near = CarAt(5.0f);
  engine::physics::Collider* hit = nullptr;
  float distance = 0.0f;
  ASSERT_TRUE(caster_->TryCast(hit, distance));
  EXPECT_EQ(hit, &near);
  EXPECT_NEAR(distance, 4.0f, 0.05f);  // the box's front face starts at z = 1
}

TEST_F(ComponentBoxCasterTest, ACarAlreadyInsideTheBoxIsHitAtZero) {
  CarAt(6.0f);
  engine::physics::Collider& overlapping = CarAt(0.5f);
  engine::physics::Collider* hit = nullptr;
  float distance = -1.0f;
  ASSERT_TRUE(caster_->TryCast(hit, distance));
  EXPECT_EQ(hit, &overlapping);
  EXPECT_EQ(distance, 0.0f);
}

TEST_F(ComponentBoxCasterTest, AShorterProbeMissesWhatALongerOneSees) {
  CarAt(5.0f);
  engine::physics::Collider* hit = nullptr;
  float distance = 0.0f;
  EXPECT_FALSE(caster_->TryCast(3.0f, hit, distance));
  EXPECT_TRUE(caster_->TryCast(5.0f, hit, distance));
}

}  // namespace
}  // namespace game::vehicles
