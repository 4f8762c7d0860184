/*
 * Sweeps a box forward from a probe and checks the collider and distance it reports for cars
 * placed ahead. A helper places cars by their rear bumper, so an expected distance is the rear's z
 * minus 1, where the box's front face starts. The last test repeats a probe after a change but
 * without a physics step, and compares the answer with that of a newly made probe. It replaces the
 * fixture's scene and probe for each case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"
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
    // The mask holds just the cars layer, so CarAt's default layer is seen and kDefault is not.
    caster_->raycastLayer = engine::physics::LayerBit(engine::physics::Layers::kCars);
  }

  // A 2 x 1 x 4 car whose rear bumper is at z = rear.
  engine::physics::Collider& CarAt(float rear, int layer = engine::physics::Layers::kCars) {
    engine::SceneObject& car = Create("car");
    car.SetLayer(layer);
    // The box is 4 long and centred on the object, so rear = 5 gives a centre at 7 and a car from
    // z = 5 to 9.
    car.GetTransform().SetPosition({0.0f, 0.0f, rear + 2.0f});
    return car.AddComponent<engine::physics::CollisionBox>(glm::vec3(2.0f, 1.0f, 4.0f));
  }

  ComponentBoxCaster* caster_ = nullptr;
};

TEST_F(ComponentBoxCasterTest, ReportsNothingAsNoColliderAtZero) {
  CarAt(30.0f);                                    // beyond the probe
  CarAt(4.0f, engine::physics::Layers::kDefault);  // not in the mask
  // Both outputs start with values that a miss must overwrite: a real collider, itself out of
  // reach, and -1.
  engine::physics::Collider* hit = &CarAt(50.0f);
  float distance = -1.0f;
  EXPECT_FALSE(caster_->TryCast(hit, distance));
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(distance, 0.0f);
}

TEST_F(ComponentBoxCasterTest, TheNearerOfTwoCarsWins) {
  // The farther car is made first, so returning the first one created would fail.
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
  // This car spans z = 0.5 to 4.5, which the box overlaps before it moves; the car at 6 must lose
  // to it.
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
  // The length passed here is used instead of castDistance. The gap is 4: a sweep of 3 stops at z
  // = 4, one of 5 gets to z = 6.
  EXPECT_FALSE(caster_->TryCast(3.0f, hit, distance));
  EXPECT_TRUE(caster_->TryCast(5.0f, hit, distance));
}

// A probe repeated without a step gives the last answer only while nothing it can see has
// changed: after each of these changes (none of them a step) it must see what a fresh sweep
// sees, and that differs from the first answer.
TEST_F(ComponentBoxCasterTest, AProbeAfterAChangeBetweenStepsSeesTheChange) {
  using engine::physics::Collider;
  using engine::physics::CollisionBox;
  using engine::physics::RigidBody;
  struct Case {
    const char* change;
    std::function<void(CollisionBox& car, RigidBody& body)> apply;
  };
  const Case cases[] = {
      {"a collider added",
       [this](CollisionBox&, RigidBody&) {
         // The spare object is centred at z = 4, so its new box begins at z = 2, in front of the
         // car at 5.
         scene_->FindObject("spare")->AddComponent<CollisionBox>(glm::vec3(2.0f, 1.0f, 4.0f));
       }},
      {"the collider disabled", [](CollisionBox& car, RigidBody&) { car.SetEnabled(false); }},
      {"its object deactivated",
       [](CollisionBox& car, RigidBody&) { car.Object().SetActive(false); }},
      {"the collider destroyed",
       [this](CollisionBox& car, RigidBody&) { engine_.Scenes().DestroyImmediate(car.Object()); }},
      {"the collider resized",
       [](CollisionBox& car, RigidBody&) {
         // Growing from 4 to 8 about the centre at z = 7 moves the rear from 5 to 3.
         car.SetSize({2.0f, 1.0f, 8.0f});
       }},
      {"its centre moved",
       [](CollisionBox& car, RigidBody&) {
         // Shifting the box 2 back from its object at z = 7 puts the rear at 3.
         car.SetCenter({0.0f, 0.0f, -2.0f});
       }},
      {"its object given another layer",
       [](CollisionBox& car, RigidBody&) {
         car.Object().SetLayer(engine::physics::Layers::kDefault);
       }},
      {"its body teleported",
       [](CollisionBox&, RigidBody& body) {
         body.SetPosition({0.0f, 0.0f, 3.0f});
       }},
      {"its body turned",
       [](CollisionBox&, RigidBody& body) {
         // A quarter turn lays the 4-unit length across the probe's path, so the near side moves
         // from 5 to 6.
         body.SetRotation(engine::Euler({0, 90, 0}));
       }},
      {"its transform moved and synced",
       [this](CollisionBox& car, RigidBody&) {
         car.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
         // Hands the new position to the physics world without running a step.
         engine::physics::PhysicsWorld::Of(*scene_).SyncTransforms();
       }},
      {"the probe moved",
       [this](CollisionBox&, RigidBody&) {
         // The front face moves to z = 4 while the car stays at 5, so the gap shrinks from 4 to 1.
         caster_->raycastAnchor->SetPosition({0.0f, 0.0f, 3.0f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Create and CarAt work on scene_, so it is replaced before anything is made, and caster_ must
    // then be set again.
    scene_ = engine_.Scenes().LoadScene("test");  // a fresh scene and world
    engine::SceneObject& probe = Create("probe");
    caster_ = &probe.AddComponent<ComponentBoxCaster>();
    caster_->raycastAnchor = &probe.GetTransform();
    caster_->extents = {2.0f, 1.0f, 1.0f};
    caster_->castDistance = 10.0f;
    caster_->raycastLayer = engine::physics::LayerBit(engine::physics::Layers::kCars);
    // CarAt returns the base type but always adds a CollisionBox, which makes this cast valid.
    auto& car = static_cast<CollisionBox&>(CarAt(5.0f));
    auto& body = car.Object().AddComponent<RigidBody>();
    // Kinematic, so gravity does not move the car during the step.
    body.SetIsKinematic(true);
    engine::SceneObject& spare = Create("spare");  // a car's place, with no collider yet
    spare.SetLayer(engine::physics::Layers::kCars);
    spare.GetTransform().SetPosition({0.0f, 0.0f, 4.0f});
    // The only step of the case; from here on, the change alone may alter the answer.
    engine_.RunFrame(engine::Clock::kFixedStep);

    Collider* hit = nullptr;
    float distance = 0.0f;
    ASSERT_TRUE(caster_->TryCast(hit, distance));
    ASSERT_EQ(hit, &car);
    const float before = distance;
    ASSERT_TRUE(caster_->TryCast(hit, distance));  // nothing changed: the same answer
    EXPECT_EQ(hit, &car);
    EXPECT_EQ(distance, before);

    c.apply(car, body);
    Collider* fresh = nullptr;
    float freshDistance = 0.0f;
    const bool found = caster_->TryCast(hit, distance);
    // What a new probe with no answer kept sees.
    engine::SceneObject& other = Create("other probe");
    auto& second = other.AddComponent<ComponentBoxCaster>();
    // Shares the first probe's anchor, so the case that moves the probe reaches both.
    second.raycastAnchor = caster_->raycastAnchor;
    second.extents = caster_->extents;
    second.castDistance = caster_->castDistance;
    second.raycastLayer = caster_->raycastLayer;
    EXPECT_EQ(found, second.TryCast(fresh, freshDistance));
    EXPECT_EQ(hit, fresh);
    EXPECT_EQ(distance, freshDistance);
    // Without this, a change that left the result as it was would pass even if the probe repeated
    // its old answer. After the destroy case, &car serves only as an address to compare.
    EXPECT_TRUE(hit != &car || distance != before) << "the change made no difference";
  }
}

}  // namespace
}  // namespace game::vehicles
