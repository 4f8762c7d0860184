#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_wheel.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"
#include "game/vehicles/physics/vehicle_physics.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

// Calls a function every physics step, after the world has stepped.
class StepDriver : public engine::Component {
 public:
  std::function<void()> onStep;

 protected:
  void PhysicsStep() override {
    if (onStep) onStep();
  }
};

// A 1200 kg car with front-wheel drive on a large flat ground whose top is at y = 0.
class VehiclePhysicsTest : public testing::SceneTest {
 protected:
  VehiclePhysicsTest() {
    engine::SceneObject& ground = Create("ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::physics::CollisionBox>(glm::vec3(400.0f, 1.0f, 400.0f));

    engine::SceneManager::Batch batch(engine_.Scenes());
    engine::SceneObject& car = Create("car");
    car.GetTransform().SetPosition({0.0f, 0.6f, 0.0f});
    body_ = &car.AddComponent<engine::physics::RigidBody>();
    body_->SetMass(1200.0f);
    car.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.8f, 1.0f, 4.2f),
                                                    glm::vec3(0.0f, 0.4f, 0.0f));
    vehicle_ = &car.AddComponent<VehiclePhysics>();
    vehicle_->SteerHelper = 0.5f;
    vehicle_->TractionControl = 0.5f;
    vehicle_->FullTorqueOverAllWheels = 1500.0f;
    vehicle_->ReverseTorque = 500.0f;
    vehicle_->SlipLimit = 0.3f;
    vehicle_->BrakeTorque = 3000.0f;
    const struct {
      float x, z;
      bool front;
    } mounts[] = {
        {-0.8f, 1.3f, true}, {0.8f, 1.3f, true}, {-0.8f, -1.3f, false}, {0.8f, -1.3f, false}};
    for (const auto& m : mounts) {
      engine::SceneObject& object = Create("wheel", &car.GetTransform());
      object.GetTransform().SetLocalPosition({m.x, 0.0f, m.z});
      auto& wheel = object.AddComponent<engine::physics::RaycastWheel>();
      wheel.radius = 0.34f;
      wheel.suspensionDistance = 0.25f;
      wheels_.push_back(&wheel);
      vehicle_->WheelColliders.push_back(&wheel);
      vehicle_->BrakeWheels.push_back(&wheel);
      if (m.front) {
        vehicle_->SteeringWheels.push_back(&wheel);
        vehicle_->MotorWheels.push_back(&wheel);
      }
    }
    driver_ = &car.AddComponent<StepDriver>();
  }

  void Settle() { engine_.RunFor(1.0f); }

  engine::physics::RigidBody* body_ = nullptr;
  VehiclePhysics* vehicle_ = nullptr;
  std::vector<engine::physics::RaycastWheel*> wheels_;
  StepDriver* driver_ = nullptr;
};

TEST_F(VehiclePhysicsTest, ATopSpeedOfThirtyIsNeverExceededAndTheMeasuredSpeedIsReported) {
  Settle();
  vehicle_->Topspeed = 30.0f;
  float fastest = 0.0f;
  float measuredMax = 0.0f;
  driver_->onStep = [&] {
    vehicle_->Move(0.0f, 1.0f, 0.0f);
    fastest = std::max(fastest, glm::length(body_->Velocity()));
    measuredMax = std::max(measuredMax, vehicle_->CurrentSpeed());
  };
  engine_.RunFor(8.0f);
  EXPECT_LE(fastest, 30.0f / 3.6f + 1e-3f);
  EXPECT_GT(fastest, 30.0f / 3.6f - 0.05f);  // it does reach the cap
  EXPECT_GT(measuredMax, 30.0f);             // measured before the cap
  EXPECT_GT(body_->Position().z, 20.0f);
}

TEST_F(VehiclePhysicsTest, TheSteerHelperTurnsTheVelocityWithTheBodyUnlessAWheelIsAirborne) {
  Settle();
  const struct {
    bool airborne;
    float startYaw, yaw;
    float velocityTurn;  // degrees the velocity turns
    float oldRotation;   // afterwards
  } cases[] = {
      {false, 20.0f, 26.0f, 3.0f, 26.0f},  // 6 degrees x 0.5
      {true, 20.0f, 26.0f, 0.0f, 20.0f},   // one wheel in the air: nothing changes
      {false, 355.0f, 5.0f, 0.0f, 5.0f},   // across 0/360: no turn, but the yaw is kept
  };
  for (const auto& c : cases) {
    wheels_[0]->center = glm::vec3(0.0f);
    engine_.RunFrames(3);
    body_->SetRotation(engine::Euler(0.0f, c.startYaw, 0.0f));
    vehicle_->Move(0.0f, 0.0f, 0.0f);  // records the start yaw
    if (c.airborne) {
      wheels_[0]->center = glm::vec3(0.0f, 3.0f, 0.0f);  // its ray ends above the ground
      engine_.RunFrames(2);
    }
    body_->SetRotation(engine::Euler(0.0f, c.yaw, 0.0f));
    const glm::vec3 velocity{0.0f, 0.0f, 4.0f};
    body_->SetVelocity(velocity);
    vehicle_->Move(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(engine::SignedAngle(velocity, body_->Velocity(), engine::kUp), c.velocityTurn,
                1e-3f)
        << c.startYaw << " -> " << c.yaw;
    EXPECT_NEAR(vehicle_->OldRotation(), c.oldRotation, 1e-3f) << c.startYaw << " -> " << c.yaw;
  }
}

TEST_F(VehiclePhysicsTest, TorquesFollowThrottleBrakeAndReverse) {
  Settle();
  const float full = vehicle_->FullTorqueOverAllWheels;
  const float start = full * (1.0f - vehicle_->TractionControl);
  // At rest the brake input reverses; rolling forward it brakes.
  vehicle_->Move(0.0f, 1.0f, -0.5f);
  EXPECT_NEAR(wheels_[0]->motorTorque, -vehicle_->ReverseTorque * 0.5f, 1e-3f);
  EXPECT_EQ(wheels_[2]->motorTorque, 0.0f);  // not a motor wheel
  EXPECT_EQ(wheels_[2]->brakeTorque, 0.0f);

  body_->SetVelocity({0.0f, 0.0f, 5.0f});
  vehicle_->Move(0.0f, 1.0f, -1.0f);
  EXPECT_NEAR(wheels_[2]->brakeTorque, vehicle_->BrakeTorque, 1e-3f);
  EXPECT_GT(wheels_[0]->motorTorque, 0.0f);
  // A positive brake input is not a brake.
  vehicle_->Move(0.0f, 1.0f, 1.0f);
  EXPECT_EQ(wheels_[2]->brakeTorque, 0.0f);
  // Traction control raises the torque towards full while the wheels grip.
  EXPECT_GT(vehicle_->CurrentTorque(), start);
  EXPECT_LE(vehicle_->CurrentTorque(), full);
}

TEST_F(VehiclePhysicsTest, WithoutMotorWheelsThereIsNoDriveAndNoTractionControl) {
  vehicle_->MotorWheels.clear();
  Settle();
  driver_->onStep = [&] { vehicle_->Move(0.0f, 1.0f, 0.0f); };
  engine_.RunFor(2.0f);
  for (const auto* wheel : wheels_) EXPECT_EQ(wheel->motorTorque, 0.0f);
  EXPECT_EQ(vehicle_->CurrentTorque(), 1500.0f * 0.5f);
  EXPECT_LT(glm::length(body_->Velocity()), 0.05f);
}

TEST_F(VehiclePhysicsTest, ADisabledVehicleIgnoresMove) {
  Settle();
  vehicle_->SetEnabled(false);
  vehicle_->Topspeed = 0.0f;
  body_->SetVelocity({0.0f, 0.0f, 5.0f});
  vehicle_->Move(1.0f, 1.0f, 0.0f);
  EXPECT_EQ(wheels_[0]->steerAngle, 0.0f);
  EXPECT_EQ(body_->Velocity().z, 5.0f);
}

// The forced turn: after steering for timeToRotateIfNotMove seconds without turning, the car
// is turned on the spot; turning, or letting go of the steering, restarts the count.
TEST_F(VehiclePhysicsTest, ACarThatSteersWithoutTurningIsTurnedAfterThreeSeconds) {
  Settle();
  vehicle_->Topspeed = 0.0f;  // held in place: it steers but cannot turn
  float steering = 0.8f;
  float forcedAt = -1.0f;
  driver_->onStep = [&] {
    vehicle_->Move(steering, 1.0f, 0.0f);
    if (forcedAt < 0.0f && body_->AngularVelocity().y > 1.0f) {
      forcedAt = engine_.GetClock().Time();
    }
  };
  const float start = engine_.GetClock().Time();
  engine_.RunFor(1.5f);
  steering = 0.0f;  // letting go clears the count
  engine_.RunFor(0.2f);
  EXPECT_FALSE(vehicle_->IsSteering());
  steering = 0.8f;
  const float restart = engine_.GetClock().Time();
  engine_.RunFor(4.0f);
  ASSERT_GT(forcedAt, 0.0f);
  EXPECT_GT(forcedAt - start, 4.5f);
  EXPECT_NEAR(forcedAt - restart, vehicle_->timeToRotateIfNotMove, 0.1f);
  EXPECT_TRUE(vehicle_->IsSteering());
}

}  // namespace
}  // namespace game::vehicles
