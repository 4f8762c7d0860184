#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The engine clock. Game time is scaled by the time scale; real time is not.
// Virtual mode advances by exactly the frame length its owner gives (headless runs and tests
// are deterministic); wall mode follows the steady clock, a frame counting at most
// kMaxFrameDelta. During a fixed step DeltaTime() is the fixed step and Time() the fixed time,
// so code reads the same clock in PhysicsStep as in Update.
class Clock {
 public:
  enum class Mode { Virtual, Wall };

  static constexpr float kFixedStep = 0.02f;     // physics step, seconds
  static constexpr float kMaxFrameDelta = 0.1f;  // a stalled frame counts as this long

  explicit Clock(Mode mode = Mode::Virtual) : mode_(mode) {}

  Mode GetMode() const { return mode_; }

  // Starts a new frame. In virtual mode the frame lasts `virtualDelta` real seconds (negative
  // counts as 0); in wall mode the argument is ignored and the elapsed wall time is used.
  void BeginFrame(float virtualDelta = 1.0f / 60.0f);

  // Fixed steps due this frame (the accumulator is drained by the caller step by step).
  // Each true return starts one step: FixedTime() advances by kFixedStep.
  bool ConsumeFixedStep();
  // Set by the frame loop around the fixed steps' callbacks.
  void SetInFixedStep(bool inFixedStep) { inFixedStep_ = inFixedStep; }
  bool InFixedStep() const { return inFixedStep_; }
  // Game time at the current (or last) fixed step.
  float FixedTime() const { return static_cast<float>(fixedTime_); }
  float FixedDeltaTime() const { return kFixedStep; }
  // Fraction of a fixed step left in the accumulator, for interpolation.
  float FixedAlpha() const { return static_cast<float>(fixedAccumulator_ / kFixedStep); }

  float Time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  double TimeAsDouble() const { return time_; }
  float UnscaledTime() const { return static_cast<float>(unscaledTime_); }
  double UnscaledTimeAsDouble() const { return unscaledTime_; }
  float DeltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  std::int64_t FrameCount() const { return frameCount_; }

  // Target frame rate; -1 means unlimited. The loop uses it to pace wall-clock frames.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  float TargetFrameDuration() const {
    return targetFrameRate_ > 0 ? 1.0f / static_cast<float>(targetFrameRate_) : 0.0f;
  }

 private:
  using SteadyClock = std::chrono::steady_clock;

  Mode mode_;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  double fixedAccumulator_ = 0.0;
  double fixedTime_ = 0.0;
  bool inFixedStep_ = false;
  std::int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool started_ = false;
  SteadyClock::time_point lastWall_{};
};

}  // namespace engine
