/*
 * Checks how CarWeapon turns a car entering the taxi's front trigger into a hit: an impulse on the
 * target, a hit event on the taxi's view and a haptic buzz. Some tests call OnTriggerBegin
 * directly to control the timing, others move the target and let physics report the contact. Game
 * time matters throughout, because a cool-down separates hits and is already running at time zero.
 * The impulse and cool-down formulas are also checked as plain functions.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"
#include "game/services/haptics/haptic_feedback.h"
#include "game/services/haptics/haptic_queue.h"
#include "game/vehicles/car/car_health.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/car_weapon.h"
#include "game/vehicles/car/hit_math.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

// A taxi at the origin facing +z with a front trigger, and a target car far ahead.
class CarWeaponTest : public testing::SceneTest {
 protected:
  CarWeaponTest() {
    engine::async::Scheduler::Attach(engine_);
    // The haptic calls are static, so their state outlives a fixture. The queue is reset and a
    // recorder installed here so that a test counts only its own buzzes.
    haptics::HapticQueue::Reset();
    haptics::HapticFeedback::SetBackend(recorder_);
    engine::SceneManager::Batch batch(engine_.Scenes());
    engine::SceneObject& taxi = Create("taxi");
    // Kinematic, so the taxi stays at the origin and the distances used below hold.
    taxi.AddComponent<engine::physics::RigidBody>().SetIsKinematic(true);
    taxi.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.8f, 1.4f, 1.0f),
                                                     glm::vec3(0.0f, 0.7f, 2.0f))
        .SetIsTrigger(true);
    taxiView_ = &taxi.AddComponent<CarView>();
    weapon_ = &taxi.AddComponent<CarWeapon>();
    weapon_->force = 2.0f;
    taxiView_->onCarHit.Add([this] { ++hits_; });

    engine::SceneObject& target = Create("target");
    target.GetTransform().SetPosition({0.0f, 0.0f, 50.0f});
    targetBody_ = &target.AddComponent<engine::physics::RigidBody>();
    targetBody_->SetMass(100.0f);
    targetBody_->SetUseGravity(false);
    // This box reaches 2 units either way along z, and the trigger covers z 1.5 to 2.5. A target
    // at z = 4 thus begins at 2 and overlaps the trigger, while one at 50 is well clear.
    targetCollider_ = &target.AddComponent<engine::physics::CollisionBox>(
        glm::vec3(1.8f, 1.4f, 4.0f), glm::vec3(0.0f, 0.7f, 0.0f));
    target.AddComponent<CarView>();
    auto config = std::make_shared<CarHealthConfig>();
    // More health than any test here takes away, so the target does not crash.
    config->health = 10;
    target.AddComponent<CarHealth>().config = config;
  }

  // Takes the recorder out again, because the backend is shared with whatever runs after this
  // test.
  ~CarWeaponTest() override { haptics::HapticFeedback::SetBackend(nullptr); }

  int HeavyImpacts() const {
    int count = 0;
    for (const auto& e : recorder_->Entries()) {
      count += e.type == haptics::HapticTypes::HeavyImpact ? 1 : 0;
    }
    return count;
  }

  // Created by its initialiser, so it already exists when the constructor body installs it as the
  // backend.
  std::shared_ptr<haptics::HapticRecorder> recorder_ = std::make_shared<haptics::HapticRecorder>();
  CarView* taxiView_ = nullptr;
  CarWeapon* weapon_ = nullptr;
  engine::physics::RigidBody* targetBody_ = nullptr;
  engine::physics::Collider* targetCollider_ = nullptr;
  int hits_ = 0;
};

TEST_F(CarWeaponTest, HitsOnlyAfterTheCoolDownCountedFromGameTimeZero) {
  // The last hit time starts at 0, so a contact at 0.3 is too early and 0.6 hits. Then 0.9 is only
  // 0.3 after that hit and is ignored, while 1.2 is 0.6 after it and hits again.
  const struct {
    float at;
    int hitsAfter;
  } contacts[] = {{0.3f, 0}, {0.6f, 1}, {0.9f, 1}, {1.2f, 2}};
  for (const auto& c : contacts) {
    // The times in the table are absolute, so only the difference to the current clock is run.
    engine_.RunFor(c.at - engine_.GetClock().Time());
    weapon_->OnTriggerBegin(*targetCollider_);
    EXPECT_EQ(hits_, c.hitsAfter) << c.at;
    EXPECT_EQ(HeavyImpacts(), c.hitsAfter) << c.at;  // each hit buzzes at once
  }
}

TEST_F(CarWeaponTest, ATargetEnteringTheTriggerIsPushedAwayAlongTheLineOfCentres) {
  // Gets past the cool-down that counts from zero; without it the contact would be ignored.
  engine_.RunFor(1.0f);
  targetBody_->SetPosition({0.5f, 0.0f, 4.0f});
  engine_.RunFrames(2);
  EXPECT_EQ(hits_, 1);
  // v = d x dot(d, forward) x force with d = (0.5, 0, 4): (4, 0, 32), over mass 100.
  EXPECT_NEAR(targetBody_->Velocity().x, 0.04f, 0.01f);
  EXPECT_NEAR(targetBody_->Velocity().z, 0.32f, 0.02f);
}

// The taxi is hidden for the pick-up; traffic may drive into its place meanwhile. A car found
// inside the trigger when the taxi is shown again is no hit; one that enters later is.
TEST_F(CarWeaponTest, ACarInsideTheTriggerWhenTheTaxiIsShownAgainIsNoHit) {
  engine_.RunFor(1.0f);
  engine::SceneObject& taxi = taxiView_->Object();
  taxi.SetActive(false);
  // Here the target spans z 0.5 to 4.5 and so covers the whole depth of the trigger.
  targetBody_->SetPosition({0.0f, 0.0f, 2.5f});
  engine_.RunFor(1.0f);
  taxi.SetActive(true);
  engine_.RunFrames(3);
  EXPECT_EQ(hits_, 0);
  EXPECT_EQ(HeavyImpacts(), 0);

  // Takes the target out of the trigger and stops it, then waits, so that coming back is a new
  // entry and the cool-down cannot be what decides.
  targetBody_->SetPosition({0.0f, 0.0f, 50.0f});
  targetBody_->SetVelocity(glm::vec3(0.0f));
  engine_.RunFor(1.0f);
  targetBody_->SetPosition({0.0f, 0.0f, 4.0f});
  engine_.RunFrames(2);
  EXPECT_EQ(hits_, 1) << "a car entering after the cool-down is hit";
}

// The offset is multiplied by its own length along forward and by the force: 2 x 2 x 3 = 12, and
// at twice the distance 4 x 4 x 3 = 48. A target straight to the side has no forward part and gets
// no push. The cool-down must be exceeded, so exactly 0.5 is still too early.
TEST(HitMath, ImpulseGrowsWithTheSquareOfTheDistanceAheadAndVanishesBeside) {
  const glm::vec3 forward{0.0f, 0.0f, 1.0f};
  EXPECT_EQ(HitImpulse({0, 0, 2}, {0, 0, 0}, forward, 3.0f), glm::vec3(0, 0, 12));
  EXPECT_EQ(HitImpulse({0, 0, 4}, {0, 0, 0}, forward, 3.0f), glm::vec3(0, 0, 48));
  EXPECT_EQ(HitImpulse({2, 0, 0}, {0, 0, 0}, forward, 3.0f), glm::vec3(0, 0, 0));
  EXPECT_TRUE(IsHitCooledDown(0.51f, 0.0f, 0.5f));
  EXPECT_FALSE(IsHitCooledDown(0.5f, 0.0f, 0.5f));
}

// The cool-down is over, so only the lack of health can stop this hit. The last hit time must stay
// at 0, or touching a wall would delay the next real hit.
TEST_F(CarWeaponTest, SomethingWithoutHealthIsIgnored) {
  engine_.RunFor(1.0f);
  engine::SceneObject& wall = Create("wall");
  auto& collider = wall.AddComponent<engine::physics::CollisionBox>();
  weapon_->OnTriggerBegin(collider);
  EXPECT_EQ(hits_, 0);
  EXPECT_EQ(weapon_->lastHitTime, 0.0f);
}

}  // namespace
}  // namespace game::vehicles
