#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace engine {
class SceneObject;
}
namespace engine::physics {
class RigidBody;
class RaycastWheel;
}  // namespace engine::physics

namespace game::vehicles {

// Turns steering, throttle and brake into steer angles and motor and brake torques on the
// raycast wheels of a car, with a steer helper, a speed cap, downforce, traction control
// and a forced turn for a car that steers but does not turn.
//
// Forced turn: steering starts when |steering| rises above 0.05 (isSteering is set and
// steerStartTime records the game time) and ends when it falls to 0.05 or below (isSteering
// is cleared). While the body turns at minAngularSpeed or more the car is not stuck, so
// steerStartTime restarts at the current time. Once the car has been steering for
// timeToRotateIfNotMove seconds without turning, every step that still finds its angular
// speed below minAngularSpeed sets the angular velocity to world up x stopSteerMult x
// steering and takes forward x step time off the velocity.
class VehiclePhysics : public engine::Component {
 public:
  std::vector<engine::physics::RaycastWheel*> WheelColliders;
  std::vector<engine::physics::RaycastWheel*> MotorWheels;
  std::vector<engine::physics::RaycastWheel*> BrakeWheels;
  std::vector<engine::physics::RaycastWheel*> SteeringWheels;
  // One per entry of WheelColliders, same order.
  std::vector<engine::SceneObject*> WheelMeshes;
  float MaximumSteerAngle = 25.0f;
  float SteerHelper = 0.0f;
  float TractionControl = 0.0f;
  float FullTorqueOverAllWheels = 0.0f;
  float ReverseTorque = 0.0f;
  float Downforce = 100.0f;
  // Speed cap, km/h.
  float Topspeed = 200.0f;
  float SlipLimit = 0.0f;
  float BrakeTorque = 0.0f;
  float timeToRotateIfNotMove = 3.0f;
  float minAngularSpeed = 0.2f;
  float stopSteerMult = 1.5f;

  // Speed measured at the last step before the cap, km/h.
  float CurrentSpeed() const { return currentSpeed_; }
  float CurrentSteering() const { return currentSteering_; }
  float CurrentTorque() const { return currentTorque_; }
  bool IsSteering() const { return isSteering_; }
  float SteerStartTime() const { return steerStartTime_; }
  float OldRotation() const { return oldRotation_; }

  // One control step; does nothing while the component is disabled.
  void Move(float steering, float acceleration, float brake);

  static constexpr float kMetresPerSecondToKmh = 3.6f;

 protected:
  void OnCreate() override;
  void Start() override;
  void Update() override;
  // A stopped car keeps no drive: motor torques are cleared and the brakes are set.
  void OnDisable() override;

 private:
  void ResetTorque();
  void ForcedTurn(float steering);
  void SteerHelp();
  void ApplyDrive(float acceleration, float brake);
  void CapSpeed();
  void AddDownForce();
  void TractionControlStep();

  engine::physics::RigidBody* body_ = nullptr;
  float currentSpeed_ = 0.0f;
  float currentSteering_ = 0.0f;
  float oldRotation_ = 0.0f;
  float currentTorque_ = 0.0f;
  bool torqueReady_ = false;
  bool isSteering_ = false;
  float steerStartTime_ = 0.0f;
};

}  // namespace game::vehicles
