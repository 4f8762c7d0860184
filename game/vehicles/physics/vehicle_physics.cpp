/*
 * Drives a raycast-wheel car from Move, which runs a fixed chain: forced turn, steer angles, steer
 * helper, torques, speed cap, downforce, traction control. The steps share the body's velocity and
 * currentTorque_, so their order matters: downforce sees the capped speed, and the torque adjusted
 * by traction control takes effect in the next Move.
 */
#include "game/vehicles/physics/vehicle_physics.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/physics/raycast_wheel.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::vehicles {
namespace {
constexpr float kSteeringDeadZone = 0.05f;
constexpr float kSteerHelperMaxYawStep = 10.0f;  // degrees; larger jumps are wrap-arounds
constexpr float kBrakeMinSpeed = 1.0f;           // world units per second
constexpr float kBrakeMaxAngle = 50.0f;          // degrees between heading and velocity
constexpr float kTractionStep = 10.0f;
}  // namespace

void VehiclePhysics::OnCreate() {
  body_ = Attached<engine::physics::RigidBody>();
}

void VehiclePhysics::Start() {
  // Move may have run before Start; a second reset would discard the torque it has adjusted since.
  if (!torqueReady_) ResetTorque();
  if (!WheelColliders.empty()) WheelColliders.front()->SetWheelSubsteps(1.0f, 12, 15);
}

void VehiclePhysics::OnDisable() {
  // Move returns early while disabled, so the wheels would otherwise keep the torques of the last
  // step.
  for (engine::physics::RaycastWheel* wheel : MotorWheels) wheel->motorTorque = 0.0f;
  for (engine::physics::RaycastWheel* wheel : BrakeWheels) wheel->brakeTorque = BrakeTorque;
}

void VehiclePhysics::ResetTorque() {
  // With a full torque of 2000 and TractionControl 0.7 the car starts at 600 and has to build up
  // the rest; with 0 it starts at full torque.
  currentTorque_ = FullTorqueOverAllWheels * (1.0f - TractionControl);
  torqueReady_ = true;
}

void VehiclePhysics::Update() {
  // The wheel meshes only show: nothing reads them.
  if (!GetEngine().FramesSeen()) return;
  const std::size_t count = std::min(WheelColliders.size(), WheelMeshes.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (WheelMeshes[i] == nullptr) continue;
    glm::vec3 position;
    glm::quat rotation;
    WheelColliders[i]->GetWorldPose(position, rotation);
    WheelMeshes[i]->GetTransform().SetPositionAndRotation(position, rotation);
  }
}

void VehiclePhysics::Move(float steering, float acceleration, float brake) {
  if (!IsActiveAndEnabled() || body_ == nullptr) return;
  if (!torqueReady_) ResetTorque();
  steering = std::clamp(steering, -1.0f, 1.0f);
  acceleration = std::clamp(acceleration, 0.0f, 1.0f);
  // Brake input is negative: -0.5 becomes 0.5, and positive values become 0.
  brake = -std::clamp(brake, -1.0f, 0.0f);

  currentSteering_ = steering;
  ForcedTurn(steering);
  for (engine::physics::RaycastWheel* wheel : SteeringWheels) {
    wheel->steerAngle = steering * MaximumSteerAngle;
  }
  SteerHelp();
  ApplyDrive(acceleration, brake);
  CapSpeed();
  AddDownForce();
  TractionControlStep();
}

void VehiclePhysics::ForcedTurn(float steering) {
  const float now = GetEngine().GetClock().Time();
  if (std::abs(steering) <= kSteeringDeadZone) {
    isSteering_ = false;
    return;
  }
  if (!isSteering_) {
    isSteering_ = true;
    steerStartTime_ = now;
  }
  if (glm::length(body_->AngularVelocity()) >= minAngularSpeed) {
    steerStartTime_ = now;
    return;
  }
  if (now - steerStartTime_ < timeToRotateIfNotMove) return;
  // At the default settings full steering sets 1.5, above minAngularSpeed, so the wait restarts if
  // the spin lasts until the next step. Steering of 0.1 sets only 0.15, which does not restart it.
  body_->SetAngularVelocity(engine::kUp * stopSteerMult * steering);
  body_->SetVelocity(body_->Velocity() -
                     GetTransform().Forward() * GetEngine().GetClock().FixedDeltaTime());
}

void VehiclePhysics::SteerHelp() {
  for (engine::physics::RaycastWheel* wheel : WheelColliders) {
    engine::physics::WheelHit hit;
    // One wheel off the ground skips the helper and leaves oldRotation_ as it was, so the first
    // grounded step compares against the yaw from before the jump.
    if (!wheel->GetGroundHit(hit) || hit.normal == glm::vec3(0.0f)) return;
  }
  const float yaw = engine::EulerYaw(GetTransform().Rotation());
  if (std::abs(oldRotation_ - yaw) < kSteerHelperMaxYawStep) {
    // The velocity follows a share of the body's turn: from yaw 10 to 12 with SteerHelper 0.5,
    // turn is 1.
    const float turn = (yaw - oldRotation_) * SteerHelper;
    body_->SetVelocity(engine::AngleAxis(turn, engine::kUp) * body_->Velocity());
  }
  oldRotation_ = yaw;
}

void VehiclePhysics::ApplyDrive(float acceleration, float brake) {
  // The torque is shared between the motor wheels: 600 at half throttle over two wheels gives 150
  // each. ReverseTorque below is applied to each wheel undivided.
  const float thrust = MotorWheels.empty()
                           ? 0.0f
                           : acceleration * currentTorque_ / static_cast<float>(MotorWheels.size());
  for (engine::physics::RaycastWheel* wheel : MotorWheels) wheel->motorTorque = thrust;
  // Releases the brakes left by the last step or by OnDisable; the reverse branch below does not
  // touch them.
  for (engine::physics::RaycastWheel* wheel : BrakeWheels) wheel->brakeTorque = 0.0f;

  const glm::vec3 velocity = body_->Velocity();
  // The brake input slows a car that moves roughly the way it faces. When it is nearly still,
  // sliding sideways or rolling back, the same input replaces the thrust with reverse torque.
  if (glm::length(velocity) > kBrakeMinSpeed &&
      engine::Angle(GetTransform().Forward(), velocity) < kBrakeMaxAngle) {
    for (engine::physics::RaycastWheel* wheel : BrakeWheels) {
      wheel->brakeTorque = BrakeTorque * brake;
    }
  } else if (brake > 0.0f) {
    for (engine::physics::RaycastWheel* wheel : MotorWheels) {
      wheel->motorTorque = -ReverseTorque * brake;
    }
  }
}

void VehiclePhysics::CapSpeed() {
  const glm::vec3 velocity = body_->Velocity();
  const float speed = glm::length(velocity) * kMetresPerSecondToKmh;
  if (speed > Topspeed) {
    // The direction is kept and only the length cut: 60 units per second is 216 km/h, and a cap of
    // 200 leaves about 55.6. currentSpeed_ still records 216.
    body_->SetVelocity(glm::normalize(velocity) * (Topspeed / kMetresPerSecondToKmh));
  }
  currentSpeed_ = speed;
}

void VehiclePhysics::AddDownForce() {
  body_->AddForce(-GetTransform().Up() * Downforce * glm::length(body_->Velocity()),
                  engine::physics::ForceMode::Force);
}

void VehiclePhysics::TractionControlStep() {
  // The torque changes once per motor wheel, so with TractionControl 0.5 four slipping wheels take
  // off 20 in one step.
  for (engine::physics::RaycastWheel* wheel : MotorWheels) {
    engine::physics::WheelHit hit;
    const float slip = wheel->GetGroundHit(hit) ? hit.forwardSlip : 0.0f;
    // Once the torque is below zero even a slipping wheel raises it again, which keeps traction
    // control from driving it further down.
    if (slip >= SlipLimit && currentTorque_ >= 0.0f) {
      currentTorque_ -= kTractionStep * TractionControl;
    } else {
      currentTorque_ =
          std::min(currentTorque_ + kTractionStep * TractionControl, FullTorqueOverAllWheels);
    }
  }
}

}  // namespace game::vehicles
