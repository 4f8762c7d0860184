/*
 * Drives an eyes handler's focus point and blend weight frame by frame. Update steps the weight
 * blend, then the subclass's routines, then, while moving is set, calls UpdateHandler to pass
 * currFocusPos on. The straight movement eases currFocusPos to the target once; the random one
 * moves targetFocusPos through change and idle phases while currFocusPos chases it. Handler and
 * target belong before StartMovement, since the straight movement reads both as it starts.
 */
#include "game/techart/eyes/eyes_movement.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/noise.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"
#include "game/techart/eyes/eyes_handler.h"

namespace game::techart {

namespace {

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * t;
}

const EyesMovementSettings& DefaultSettings() {
  static const EyesMovementSettings settings;
  return settings;
}

}  // namespace

void ProgressRoutine::Start(float duration, std::function<void(float)> onProgress,
                            std::function<void()> done) {
  duration_ = duration;
  timer_ = 0.0f;
  onProgress_ = std::move(onProgress);
  done_ = std::move(done);
  running_ = true;
}

void ProgressRoutine::Step(float dt) {
  if (!running_) return;
  // Completion comes one step after the final report: with duration 0.5 and dt 0.25 the steps
  // report 0.5, then 1, and the third calls done.
  if (timer_ >= duration_) {
    running_ = false;
    // Moved to a local first, so that done may call Start again without replacing the function
    // being run.
    if (auto done = std::move(done_)) done();
    return;
  }
  timer_ += dt;
  const float t = duration_ > 0.0f ? std::min(1.0f, timer_ / duration_) : 1.0f;
  if (onProgress_) onProgress_(t);
}

const EyesMovementSettings& BaseEyesMovement::Settings() const {
  return settings ? *settings : DefaultSettings();
}

bool BaseEyesMovement::Seen() const {
  return GetEngine().FramesSeen();
}

float BaseEyesMovement::FrameTime() const {
  return GetEngine().GetClock().DeltaTime();
}

void BaseEyesMovement::Init(EyesHandler& eyes) {
  handler = &eyes;
  moving = false;
  weight = 0.0f;
}

void BaseEyesMovement::SetTarget(const glm::vec3& target) {
  targetFocusPos = target;
  if (handler) currFocusPos = handler->FocusPos();
}

void BaseEyesMovement::StartMovement() {
  moving = true;
  // Blending from the handler's present weight avoids a jump when a fade-out is cut short. The
  // empty callback replaces the fade-out's, so moving is not cleared later.
  const float from = handler ? handler->weight : weight;
  LerpWeight(from, 1.0f, {});
  OnStart();
}

void BaseEyesMovement::StopMovement() {
  OnStop();
  const float from = handler ? handler->weight : weight;
  // moving stays true until the fade ends, so Update goes on calling UpdateHandler meanwhile.
  LerpWeight(from, 0.0f, [this] { moving = false; });
}

void BaseEyesMovement::LerpWeight(float from, float to, std::function<void()> callback) {
  lerpingWeight_.Stop();
  lerpingWeight_.Start(
      Settings().startDuration,
      [this, from, to](float t) {
        // weight holds the curve value, not the handler's weight: fading from 0.6 to 0, a curve
        // value of 0.5 gives the handler 0.3.
        weight = Settings().EvaluateStart(t);
        if (handler) handler->SetWeight(from + (to - from) * weight);
      },
      std::move(callback));
  lerpingWeight_.Step(FrameTime());
}

void BaseEyesMovement::Update() {
  const float dt = FrameTime();
  lerpingWeight_.Step(dt);
  StepRoutines(dt);
  if (moving) UpdateHandler();
}

void BaseEyesMovement::UpdateHandler() {
  if (!handler) return;
  handler->focusPos = currFocusPos;
  handler->UpdateTargets();
}

void EyesStraightMovement::OnStart() {
  movement_.Stop();
  const glm::vec3 from = handler ? handler->FocusPos() : currFocusPos;
  // from is fixed by value but targetFocusPos is read at each step, so a SetTarget during the move
  // redirects it.
  movement_.Start(Settings().movementDuration, [this, from](float t) {
    currFocusPos = Lerp(from, targetFocusPos, Settings().EvaluateMovement(t));
  });
  movement_.Step(FrameTime());
}

glm::vec3 EyesRandomMovement::TargetAt(const glm::vec2& angles) const {
  if (!handler || !handler->GetHead()) return targetFocusPos;
  const glm::vec3 local = glm::normalize(
      glm::vec3(std::tan(glm::radians(angles.x)), std::tan(glm::radians(angles.y)), 1.0f));
  return handler->EyesPos() + originalDistance * handler->GetHead()->TransformVector(local);
}

glm::vec3 EyesRandomMovement::GetIdleTarget(const glm::vec2& angles, float randomX,
                                            float randomY) const {
  return TargetAt(angles + glm::vec2((2.0f * randomX - 1.0f) * innerConeAngle,
                                     (2.0f * randomY - 1.0f) * innerConeAngle));
}

glm::vec2 EyesRandomMovement::NewAngles() {
  engine::Random& random = GetEngine().GetRandom();
  const float c = handler ? handler->Constraint() : 0.0f;
  // The angles are drawn independently and fill a square, not a cone: with a constraint of 20, a
  // draw of (20, 20) points about 27 degrees off forward.
  const float x = random.Range(-c, c);
  const float y = random.Range(-c, c);
  return {x, y};
}

void EyesRandomMovement::OnStart() {
  if (!handler) return;
  gazing_ = true;
  currFocusPos = handler->FocusPos();
  originalDistance = handler->FocusDistance();
  angles_ = NewAngles();
  BeginChange(currFocusPos, Seen() ? TargetAt(angles_) : currFocusPos);
  // Marks the opening change as not drawn by chance, so NextStep rolls when it ends instead of
  // going straight to idle.
  rolledChange_ = false;
  StepRoutines(FrameTime());
}

void EyesRandomMovement::OnStop() {
  gazing_ = false;
}

void EyesRandomMovement::BeginChange(const glm::vec3& from, const glm::vec3& to) {
  phase_ = Phase::Change;
  // UpdateHandler closes speed * dt of the gap each frame: at 60 frames a second, 10 closes a
  // sixth, the default idle speed of 0.5 only 1/120.
  currMovementSpeed = 10.0f;
  changeFrom_ = from;
  changeTo_ = to;
  changeDuration_ = Settings().movementDuration;
  elapsed_ = 0.0f;
}

void EyesRandomMovement::BeginIdle() {
  phase_ = Phase::Idle;
  currMovementSpeed = idleMovementSpeed;
  elapsed_ = 0.0f;
}

// The gaze loop: after the first change and after each idle phase, a new target with
// probability chanceForChange (then idle), else idle at once.
void EyesRandomMovement::NextStep() {
  if (phase_ == Phase::Change && rolledChange_) {
    BeginIdle();
    return;
  }
  if (GetEngine().GetRandom().Value() < chanceForChange) {
    const glm::vec3 from = targetFocusPos;
    angles_ = NewAngles();
    BeginChange(from, Seen() ? TargetAt(angles_) : from);
    rolledChange_ = true;
    return;
  }
  BeginIdle();
}

void EyesRandomMovement::StepRoutines(float dt) {
  if (!gazing_) return;
  if (phase_ == Phase::Change) {
    if (elapsed_ >= changeDuration_) {
      // A new change takes its first step next frame; a new idle phase falls through and takes it
      // in this one.
      NextStep();
    } else {
      elapsed_ += dt;
      const float t = changeDuration_ > 0.0f ? std::min(1.0f, elapsed_ / changeDuration_) : 1.0f;
      targetFocusPos = Lerp(changeFrom_, changeTo_, Settings().EvaluateMovement(t));
      return;
    }
  }
  if (phase_ == Phase::Idle) {
    if (elapsed_ >= idleDuration) {
      NextStep();
      if (phase_ == Phase::Change) return;
    }
    elapsed_ += dt;
    // elapsed_ has already advanced, so the phases keep their length and their rolls while the
    // frames go unseen.
    if (!Seen()) return;
    const float k = idleDuration > 0.0f ? std::min(1.0f, elapsed_ / idleDuration) : 1.0f;
    const float s = static_cast<float>(GetEngine().GetClock().UnscaledTime());
    // Gradient noise in [0, 1] (glm's is in [-1, 1]).
    const float noise =
        glm::perlin(glm::vec2((k + s) * idleMovementSpeed, (s - k) * idleMovementSpeed));
    // Noise 0 maps to 0.5, which means no offset. One sample serves both axes, so the drift runs
    // along a diagonal of the angle square.
    const float n = std::clamp(0.5f * (noise + 1.0f), 0.0f, 1.0f);
    targetFocusPos = GetIdleTarget(angles_, n, n);
  }
}

void EyesRandomMovement::UpdateHandler() {
  // OnStop clears gazing_ at once, so the focus stays put while the weight fades out.
  if (!gazing_ || !handler || !Seen()) return;
  currFocusPos = Lerp(currFocusPos, targetFocusPos, currMovementSpeed * FrameTime());
  handler->focusPos = currFocusPos;
  handler->UpdateTargets();
}

void EyesMovementTest::StartMovement() {
  if (!movement) return;
  if (handler && !movement->handler) movement->Init(*handler);
  movement->SetTarget(target);
  movement->StartMovement();
}

void EyesMovementTest::StopMovement() {
  if (movement) movement->StopMovement();
}

}  // namespace game::techart
