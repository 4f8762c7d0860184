/*
 * Drives a physics body with the steering model and checks heading, speed and position over many
 * fixed steps. Synthetic touches go into the player input, the model turns the resulting input
 * value into motion, and the physics world then advances. Without a gesture the constant force,
 * here one unit along +z, takes the place of the input value.
 */
#include "game/common/input/movement_model.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/physics/rigid_body.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::input::Touch;
using engine::input::TouchPhase;
using game::common::input::EightMovementModel;
using game::common::input::MovementModelsFactory;
using game::common::input::MovementSettings;
using game::common::input::PlayerInputSettings;
using game::common::input::TouchPushPlayerInput;

constexpr float kDt = engine::Clock::kFixedStep;

Touch At(glm::vec2 position, TouchPhase phase) {
  Touch t;
  t.position = position;
  t.phase = phase;
  return t;
}

class SteeringTest : public physics_test::PhysicsTest {
 protected:
  // The forward force is set before the factory receives the settings, and the model is started
  // here because a stopped one ignores gestures.
  SteeringTest() : body_(Body("car", {0, 0.5f, 0}, glm::vec3(1.0f), true)) {
    settings_.constantForce = {0.0f, 0.0f, 1.0f};
    model_ = MovementModelsFactory(input_, settings_).Build<EightMovementModel>(body_);
    model_->Start();
  }
  // Presses and moves but never lifts, so the drag keeps steering during the frames that follow.
  void Drag(glm::vec2 from, glm::vec2 to) {
    input_.Process({At(from, TouchPhase::Began)}, kScreen, 0.0f);
    input_.Process({At(to, TouchPhase::Moved)}, kScreen, 0.02f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The model acts first, so the physics step of the same frame already sees its effect on the
      // body.
      model_->Update(kDt);
      Step();
    }
  }

  static constexpr glm::vec2 kScreen{1000, 1000};
  TouchPushPlayerInput input_{PlayerInputSettings{}};
  MovementSettings settings_;
  engine::physics::RigidBody& body_;
  // Declared after the input and settings it was built from, so it is destroyed before them.
  std::unique_ptr<EightMovementModel> model_;
};

TEST_F(SteeringTest, TurnsTowardsTheDragStepByStepAndFacesIt) {
  Frames(30);
  EXPECT_NEAR(model_->Direction().z, 1.0f, 1e-5f) << "starts along the forward input";
  Drag({500, 500}, {550, 500});  // right, 5 % of the screen
  // The drag is 50 of 1000 pixels, so 0.05 of the width, scaled by the sensitivity.
  EXPECT_NEAR(model_->InputValue().x, settings_.inputSensitivity * 0.05f, 1e-4f);
  Frames(1);
  const glm::vec3 once = model_->Direction();
  EXPECT_GT(once.x, 0.0f);
  // A z part larger than the x part means a turn of less than 45 degrees.
  EXPECT_GT(once.z, once.x) << "one frame turns only part of the way";
  EXPECT_NEAR(glm::length(once), 1.0f, 1e-5f);
  Frames(60);
  EXPECT_NEAR(model_->Direction().x, 1.0f, 1e-3f);
  EXPECT_NEAR(body_.GetTransform().Forward().x, 1.0f, 1e-2f) << "the body faces its heading";
}

TEST_F(SteeringTest, SpeedSettlesBelowTheTopSpeedAndTheBodyMovesByIt) {
  float previous = 0.0f;
  for (int i = 0; i < 300; ++i) {
    previous = model_->Speed();
    Frames(1);
    ASSERT_LE(model_->Speed(), settings_.maxSpeed) << "frame " << i;
  }
  // After the loop, previous holds the speed one frame before the last, so near equality means the
  // speed has stopped changing.
  EXPECT_NEAR(model_->Speed(), previous, 1e-4f) << "the damping reaches a steady speed";
  EXPECT_GT(model_->Speed(), 0.0f);
  const float z = body_.Position().z;
  Frames(10);
  // At a steady speed along +z, ten steps must cover ten times speed times step length.
  EXPECT_NEAR(body_.Position().z - z, 10 * model_->Speed() * kDt, 1e-3f);
}

TEST_F(SteeringTest, AfterTheFingerLiftsTheConstantForceSteers) {
  Drag({500, 500}, {400, 500});  // left
  Frames(80);
  EXPECT_LT(model_->Direction().x, -0.99f);
  // The finger lifts where it stopped, so the lift adds no movement of its own.
  input_.Process({At({400, 500}, TouchPhase::Ended)}, kScreen, 0.1f);
  EXPECT_EQ(model_->InputValue(), settings_.constantForce);
  Frames(120);
  EXPECT_GT(model_->Direction().z, 0.99f);
  const float z = body_.Position().z;
  Frames(10);
  EXPECT_GT(body_.Position().z, z) << "keeps moving along the constant force";
}

TEST_F(SteeringTest, StoppedModelIgnoresGestures) {
  model_->Stop();
  Drag({500, 500}, {600, 500});
  // The expected value is the constant force set by the fixture.
  EXPECT_EQ(model_->InputValue(), glm::vec3(0, 0, 1));
}

}  // namespace
