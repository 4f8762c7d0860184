/*
 * Turns each frame's real length into scaled game time and an accumulator, which ConsumeFixedStep,
 * called in a loop after BeginFrame, drains one kFixedStep at a time.
 */
#include "engine/core/clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(float virtualDelta) {
  float realDelta = std::max(virtualDelta, 0.0f);
  if (mode_ == Mode::Wall) {
    const auto now = SteadyClock::now();
    // The first wall frame has no earlier reading to subtract, so it lasts 0.
    realDelta = started_ ? std::chrono::duration<float>(now - lastWall_).count() : 0.0f;
    lastWall_ = now;
    realDelta = std::clamp(realDelta, 0.0f, kMaxFrameDelta);
  }
  started_ = true;
  unscaledDeltaTime_ = realDelta;
  deltaTime_ = realDelta * timeScale_;
  unscaledTime_ += realDelta;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
  ++frameCount_;
}

bool Clock::ConsumeFixedStep() {
  // A small epsilon keeps 0.02 s frames from drifting into an extra or a missing step.
  constexpr double kEpsilon = 1e-7;
  if (fixedAccumulator_ + kEpsilon < kFixedStep) return false;
  // The epsilon may grant a step slightly early; without the clamp the remainder would go
  // negative.
  fixedAccumulator_ = std::max(0.0, fixedAccumulator_ - kFixedStep);
  fixedTime_ += kFixedStep;
  return true;
}

}  // namespace engine
