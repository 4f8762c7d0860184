/*
 * Tests how a clock turns frame lengths into game time, real time and fixed steps. BeginFrame adds
 * one frame, after which the caller takes fixed steps until none is due. Outside wall mode the
 * length is the one passed in, so results are predictable.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"

namespace engine {
namespace {

int StepsOver(Clock& clock, int frames, float frameLength) {
  int steps = 0;
  for (int i = 0; i < frames; ++i) {
    clock.BeginFrame(frameLength);
    while (clock.ConsumeFixedStep()) ++steps;
  }
  return steps;
}

TEST(Clock, FixedStepsFollowScaledGameTime) {
  struct Case {
    const char* what;
    float timeScale;
    int frames;
    float frameLength;
    int expectedSteps;
  };
  // A step is 0.02 s of game time: 60 frames of 1/60 s at double speed make 2 s, so 100 steps.
  // Counts are compared exactly, so rounding may neither lose nor add a step.
  const Case cases[] = {
      {"frames of one step never drift", 1.0f, 10000, 0.02f, 10000},
      {"60 fps: 50 steps a second", 1.0f, 600, 1.0f / 60.0f, 500},
      {"30 fps", 1.0f, 300, 1.0f / 30.0f, 500},
      {"long virtual frames are kept whole", 1.0f, 2, 0.5f, 50},
      {"double speed", 2.0f, 60, 1.0f / 60.0f, 100},
      {"paused", 0.0f, 60, 1.0f / 60.0f, 0},
  };
  for (const Case& c : cases) {
    Clock clock;
    clock.SetTimeScale(c.timeScale);
    EXPECT_EQ(StepsOver(clock, c.frames, c.frameLength), c.expectedSteps) << c.what;
  }
}

TEST(Clock, ScaledAndUnscaledTime) {
  Clock clock;
  clock.SetTimeScale(0.5f);
  for (int i = 0; i < 10; ++i) clock.BeginFrame(0.1f);
  EXPECT_NEAR(clock.Time(), 0.5f, 1e-5f);
  EXPECT_NEAR(clock.UnscaledTime(), 1.0f, 1e-5f);
  EXPECT_NEAR(clock.DeltaTime(), 0.05f, 1e-6f);
  EXPECT_NEAR(clock.UnscaledDeltaTime(), 0.1f, 1e-6f);
  EXPECT_EQ(clock.FrameCount(), 10);
  // A negative scale is held at 0, so game time cannot run backwards.
  clock.SetTimeScale(-1.0f);
  EXPECT_EQ(clock.TimeScale(), 0.0f);
}

TEST(Clock, DuringAFixedStepTheClockReadsTheStep) {
  Clock clock;
  // The frame has room for two whole steps. During the first, time reads 0.02, the end of that
  // step; afterwards it reads the frame's 0.05 again.
  clock.BeginFrame(0.05f);
  ASSERT_TRUE(clock.ConsumeFixedStep());
  clock.SetInFixedStep(true);
  EXPECT_EQ(clock.DeltaTime(), Clock::kFixedStep);
  EXPECT_NEAR(clock.Time(), 0.02f, 1e-6f);
  clock.SetInFixedStep(false);
  EXPECT_NEAR(clock.DeltaTime(), 0.05f, 1e-6f);
  EXPECT_NEAR(clock.Time(), 0.05f, 1e-6f);
}

TEST(Clock, WallModeCapsAStalledFrame) {
  Clock clock(Clock::Mode::Wall);
  clock.BeginFrame();
  EXPECT_EQ(clock.DeltaTime(), 0.0f) << "the first frame has no length";
  clock.BeginFrame(123.0f);  // ignored in wall mode
  // The real time between the two calls is unknown, so only the upper bound can be checked.
  EXPECT_LE(clock.DeltaTime(), Clock::kMaxFrameDelta);
  clock.SetTargetFrameRate(30);
  EXPECT_NEAR(clock.TargetFrameDuration(), 1.0f / 30.0f, 1e-7f);
}

}  // namespace
}  // namespace engine
