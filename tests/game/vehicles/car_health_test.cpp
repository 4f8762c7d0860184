/*
 * Checks how hits on a car wear down its health, push its body and finally raise the crash event.
 * MakeCar builds a body, a view, a CarHealth with its config and a bumper piece that passes its
 * hits on to that health. The tests call ApplyHit directly, so no contact and no frame is needed,
 * and read the result from the body's velocity and the crash counter.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicles/car/car_health.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/hit_math.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

class CarHealthTest : public testing::SceneTest {
 protected:
  // A floating car of mass 1000 with a bumper piece.
  CarHealth& MakeCar(bool unbreakable, int health) {
    // The batch ends when this returns, so the caller receives a car that has woken with its
    // config and piece in place. A second call redirects body_, view_ and piece_ to the new car,
    // but crashes_ goes on counting for both.
    engine::SceneManager::Batch batch(engine_.Scenes());  // fields are set before OnCreate
    engine::SceneObject& car = Create("car");
    body_ = &car.AddComponent<engine::physics::RigidBody>();
    body_->SetMass(1000.0f);
    body_->SetUseGravity(false);
    car.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.8f, 1.4f, 4.2f));
    view_ = &car.AddComponent<CarView>();
    auto config = std::make_shared<CarHealthConfig>();
    config->isUnbreakable = unbreakable;
    config->health = health;
    CarHealth& carHealth = car.AddComponent<CarHealth>();
    carHealth.config = config;
    view_->onCarCrash.Add([this](CarView&) { ++crashes_; });
    engine::SceneObject& bumper = Create("bumper", &car.GetTransform());
    bumper.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.8f, 0.5f, 0.3f));
    piece_ = &bumper.AddComponent<CarHealthPiece>();
    piece_->carHealth = &carHealth;
    return carHealth;
  }

  engine::physics::RigidBody* body_ = nullptr;
  CarView* view_ = nullptr;
  CarHealthPiece* piece_ = nullptr;
  int crashes_ = 0;
};

// Each push adds 500 / 1000 = 0.5 to the speed. The final 2.0 shows that all four hits moved the
// body, including the one through the piece and the one after the crash, while the crash itself is
// reported once.
TEST_F(CarHealthTest, CrashesOnceOnTheThirdHitAndAWreckCanStillBePushed) {
  CarHealth& health = MakeCar(false, 3);
  const glm::vec3 push{0.0f, 0.0f, 500.0f};
  health.ApplyHit({}, push);
  piece_->ApplyHit({}, push);  // a piece counts against the car
  EXPECT_EQ(crashes_, 0);
  health.ApplyHit({}, push);
  EXPECT_EQ(crashes_, 1);
  EXPECT_TRUE(health.carCrashed);
  const float speedBefore = body_->Velocity().z;
  health.ApplyHit({}, push);
  EXPECT_EQ(crashes_, 1);
  EXPECT_NEAR(body_->Velocity().z - speedBefore, 0.5f, 1e-4f);  // impulse / mass
  EXPECT_NEAR(body_->Velocity().z, 2.0f, 1e-4f);
}

// Only y and z are checked on the body, because the x spin depends on the blend factor: for a push
// of 800 the torque runs from 400 through 0 to -400.
TEST_F(CarHealthTest, AHitPitchesTheCarAboutItsRightAxis) {
  CarHealth& health = MakeCar(false, 5);
  health.ApplyHit({}, {0.0f, 0.0f, 800.0f});
  const glm::vec3 spin = body_->AngularVelocity();
  EXPECT_NEAR(spin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(spin.z, 0.0f, 1e-5f);
  // The torque blends from right to -right with |v| x 0.5 at most.
  EXPECT_EQ(HitTorque({1, 0, 0}, {0, 0, 800}, 0.0f), glm::vec3(400, 0, 0));
  EXPECT_EQ(HitTorque({1, 0, 0}, {0, 0, 800}, 1.0f), glm::vec3(-400, 0, 0));
  EXPECT_EQ(HitTorque({1, 0, 0}, {0, 0, 800}, 0.5f), glm::vec3(0, 0, 0));
}

TEST_F(CarHealthTest, IgnoredHits) {
  // With health 1 a breakable car would crash on this hit. An unbreakable one is not even pushed.
  CarHealth& health = MakeCar(true, 1);
  health.ApplyHit({}, {0.0f, 0.0f, 500.0f});
  EXPECT_EQ(body_->Velocity(), glm::vec3(0.0f));
  EXPECT_EQ(crashes_, 0);

  CarHealthPiece& loose = Create("loose").AddComponent<CarHealthPiece>();
  loose.ApplyHit({}, {0.0f, 0.0f, 500.0f});  // no health behind it: nothing happens
}

// Hits are counted, not weighed: a push of 1 is enough. Zero and negative health must also crash
// on the first hit rather than count past zero without a crash.
TEST_F(CarHealthTest, HealthOfOneOrLessCrashesOnTheFirstHit) {
  for (int health : {1, 0, -2}) {
    // The counter is shared by the cars made in this loop, so it is cleared before each one.
    crashes_ = 0;
    MakeCar(false, health).ApplyHit({}, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(crashes_, 1) << health;
  }
}

}  // namespace
}  // namespace game::vehicles
