#pragma once

#include <functional>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/tween/ease.h"

namespace game::techart {

class EyesHandler;

// Timings and curves of an eye movement (a data asset).
struct EyesMovementSettings {
  float startDuration = 0.5f;
  engine::tween::Curve startCurve = engine::tween::Curve::Linear(0, 0, 1, 1);
  float movementDuration = 0.3f;
  engine::tween::Curve movementCurve = engine::tween::Curve::EaseInOut(0, 0, 1, 1);

  float EvaluateStart(float t) const { return startCurve.Evaluate(t); }
  float EvaluateMovement(float t) const { return movementCurve.Evaluate(t); }
};

// A per-frame routine: runs over `duration` seconds, reporting min(1, elapsed / duration) each
// frame (the first report in the frame it starts), then calls `done`.
class ProgressRoutine {
 public:
  void Start(float duration, std::function<void(float)> onProgress,
             std::function<void()> done = {});
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  // Advances by one frame of `dt` seconds.
  void Step(float dt);

 private:
  float duration_ = 0.0f;
  float timer_ = 0.0f;
  bool running_ = false;
  std::function<void(float)> onProgress_;
  std::function<void()> done_;
};

// Moves an eyes handler's focus. Idle (not moving, weight 0) until started; starting blends
// the handler's weight in over the start duration, stopping blends it out and then stops.
class BaseEyesMovement : public engine::Component {
 public:
  std::shared_ptr<const EyesMovementSettings> settings;
  EyesHandler* handler = nullptr;
  glm::vec3 currFocusPos{0.0f};
  glm::vec3 targetFocusPos{0.0f};
  float weight = 0.0f;
  bool moving = false;

  void Init(EyesHandler& eyes);
  void SetTarget(const glm::vec3& target);
  void StartMovement();
  void StopMovement();
  bool Blending() const { return lerpingWeight_.Running(); }

 protected:
  virtual void UpdateHandler();
  virtual void OnStart() = 0;
  virtual void OnStop() = 0;
  // Advances this movement's own routines by one frame (called before UpdateHandler).
  virtual void StepRoutines(float /*dt*/) {}
  void Update() override;
  const EyesMovementSettings& Settings() const;
  float FrameTime() const;
  // Whether anybody sees the frames: the random gaze then draws its random numbers as ever (the
  // game's sequence stays the same) but computes no targets, which only show.
  bool Seen() const;

 private:
  void LerpWeight(float from, float to, std::function<void()> callback);
  ProgressRoutine lerpingWeight_;
};

// Moves the focus to the target along the movement curve.
class EyesStraightMovement : public BaseEyesMovement {
 protected:
  void OnStart() override;
  void OnStop() override { movement_.Stop(); }
  void StepRoutines(float dt) override { movement_.Step(dt); }

 private:
  ProgressRoutine movement_;
};

// Jumps to random targets inside the cone and drifts around each with noise.
class EyesRandomMovement : public BaseEyesMovement {
 public:
  float innerConeAngle = 10.0f;
  float idleDuration = 2.0f;
  float chanceForChange = 0.5f;
  float idleMovementSpeed = 0.5f;
  float originalDistance = 0.0f;
  float currMovementSpeed = 0.0f;

  // A target at the handler's eye midpoint + originalDistance along the head-local direction
  // (tan x, tan y, 1) of `angles` (degrees).
  glm::vec3 TargetAt(const glm::vec2& angles) const;
  glm::vec3 GetIdleTarget(const glm::vec2& angles, float randomX, float randomY) const;
  bool GazeRunning() const { return gazing_; }

 protected:
  void OnStart() override;
  void OnStop() override;
  void StepRoutines(float dt) override;
  void UpdateHandler() override;

 private:
  enum class Phase { Change, Idle };
  glm::vec2 NewAngles();
  void BeginChange(const glm::vec3& from, const glm::vec3& to);
  void BeginIdle();
  void NextStep();

  bool gazing_ = false;
  bool rolledChange_ = false;  // the running change was drawn inside the loop
  Phase phase_ = Phase::Change;
  glm::vec2 angles_{0.0f};
  glm::vec3 changeFrom_{0.0f};
  glm::vec3 changeTo_{0.0f};
  float changeDuration_ = 0.0f;
  float elapsed_ = 0.0f;
};

// Tries a movement: StartMovement sets the target and starts it; StopMovement stops it.
class EyesMovementTest : public engine::Component {
 public:
  EyesHandler* handler = nullptr;
  BaseEyesMovement* movement = nullptr;
  glm::vec3 target{0.0f};

  void StartMovement();
  void StopMovement();
};

}  // namespace game::techart
