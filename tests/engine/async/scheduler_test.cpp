/*
 * Tests when the engine's frame loop resumes coroutines that wait on time or on frames, and what
 * cancellation and shutdown do to them. The scheduler is attached to an engine before the first
 * wait starts, and frames run only when a test asks for them. Helper coroutines suspend on a wait
 * and then write to a trace stamped with the frame number, so one comparison checks both order and
 * timing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"

using namespace engine::async;

namespace {

engine::EngineOptions TestOptions() {
  engine::EngineOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "nightfare-async-tests";
  return o;
}

// Between frames the count is still that of the last frame run, which is why a cancellation after
// frame 1 reads "cancelled@1". The engine is not owned and must outlive the calls to Mark.
struct Recorder {
  engine::Engine* engine;
  std::vector<std::string> trace;
  void Mark(const std::string& what) {
    trace.push_back(what + "@" + std::to_string(engine->GetClock().FrameCount()));
  }
};

// The name and the task are taken by value because the coroutine outlives the caller's statement;
// the recorder is only referred to. A cancelled or failed wait throws at the await, so no mark is
// made.
Task<> WaitThenMark(Recorder& r, std::string name, Task<> wait) {
  co_await wait;
  r.Mark(name);
}

Task<> CatchCancel(Recorder& r, Task<> wait) {
  try {
    co_await wait;
    r.Mark("done");
  } catch (const OperationCanceled&) {
    r.Mark("cancelled");
  }
}

}  // namespace

TEST(Scheduler, DelaysRunOnTheirOwnClock) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  Recorder r{&engine, {}};
  engine.GetClock().SetTimeScale(0.0f);
  WaitThenMark(r, "scaled", Delay(0.05, TimeKind::Scaled)).Forget();
  WaitThenMark(r, "unscaled", Delay(0.05, TimeKind::Unscaled)).Forget();
  engine.RunFrames(4, 0.01f);
  EXPECT_TRUE(r.trace.empty());
  engine.RunFrame(0.01f);  // 50 ms of real time
  EXPECT_EQ(r.trace, std::vector<std::string>{"unscaled@5"});
  engine.RunFrames(20, 0.01f);
  EXPECT_EQ(r.trace.size(), 1u);  // game time is frozen
  // Frame 25 has passed. Each 10 ms frame now adds 20 ms of game time: 40 ms after frame 27 is too
  // little, 60 ms after frame 28 is enough.
  engine.GetClock().SetTimeScale(2.0f);
  engine.RunFrames(3, 0.01f);  // 60 ms of game time
  EXPECT_EQ(r.trace, (std::vector<std::string>{"unscaled@5", "scaled@28"}));
}

TEST(Scheduler, WaitsDueInTheSameFrameResumeInStartOrder) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  Recorder r{&engine, {}};
  WaitThenMark(r, "long", Delay(0.08, TimeKind::Scaled)).Forget();
  WaitThenMark(r, "short-unscaled", Delay(0.01, TimeKind::Unscaled)).Forget();
  WaitThenMark(r, "frame", NextFrame()).Forget();
  WaitThenMark(r, "short", Delay(0.02, TimeKind::Scaled)).Forget();
  // One 100 ms frame makes the four waits due together. The 80 ms delay still resumes first
  // because it was started first; neither length nor kind matters.
  engine.RunFrame(0.1f);
  EXPECT_EQ(r.trace,
            (std::vector<std::string>{"long@1", "short-unscaled@1", "frame@1", "short@1"}));
}

TEST(Scheduler, ResumesAtTheAsyncStageAndNextFrameMeansTheNextFrame) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  Recorder r{&engine, {}};
  engine.AddHook(engine::FrameStage::Tick, [&] {
    r.Mark("tick");
    // The wait starts before the async stage of frame 1 and must still not end there: it resumes
    // in frame 2, between Tick and Tween.
    if (engine.GetClock().FrameCount() == 1) WaitThenMark(r, "yield", NextFrame()).Forget();
  });
  engine.AddHook(engine::FrameStage::Tween, [&] { r.Mark("tween"); });
  engine.RunFrames(2);
  EXPECT_EQ(r.trace,
            (std::vector<std::string>{"tick@1", "tween@1", "tick@2", "yield@2", "tween@2"}));
}

TEST(Scheduler, CancellingAWaitEndsItAtOnceAsCancelled) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  Recorder r{&engine, {}};
  CancellationSource source;
  Task<> delay = Delay(1.0, TimeKind::Scaled, source.Token());
  Task<> yield = NextFrame(source.Token());
  CatchCancel(r, delay).Forget();
  CatchCancel(r, yield).Forget();
  engine.RunFrame();  // the yield resumes; the delay is still pending
  EXPECT_EQ(r.trace, std::vector<std::string>{"done@1"});
  // Cancel resumes the waiting coroutine before it returns, so the trace grows without another
  // frame. The yield had already completed and keeps its success.
  source.Cancel();
  EXPECT_EQ(r.trace, (std::vector<std::string>{"done@1", "cancelled@1"}));
  EXPECT_TRUE(delay.IsCanceled());
  EXPECT_TRUE(yield.IsCompletedSuccessfully());

  // Already cancelled: cancelled at once, nothing is scheduled.
  EXPECT_TRUE(Delay(1.0, TimeKind::Unscaled, source.Token()).IsCanceled());
  // A cancelled token wins over a zero length, which would otherwise complete at once.
  EXPECT_TRUE(Delay(0.0, TimeKind::Unscaled, source.Token()).IsCanceled());
  EXPECT_TRUE(Delay(0.0, TimeKind::Unscaled).IsCompletedSuccessfully());
}

TEST(Scheduler, CompletedWaitsLeaveNoRegistrationOnALongLivedToken) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  CancellationSource root;
  // The delay of length 0 completes at once and registers nothing, so nine delays and the
  // next-frame wait make 10. The longest is 0.09 s, inside the 0.2 s run.
  for (int i = 0; i < 10; ++i) Delay(0.01 * i, TimeKind::Scaled, root.Token()).Forget();
  NextFrame(root.Token()).Forget();
  EXPECT_EQ(root.Token().RegistrationCount(), 10u);
  engine.RunFor(0.2f);
  EXPECT_EQ(root.Token().RegistrationCount(), 0u);
  EXPECT_EQ(Scheduler::Current().PendingTimerCount(), 0u);
}

namespace {
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

Task<> Hangs(int& destroyed, Task<> wait) {
  Guard guard{&destroyed};
  co_await wait;
  ADD_FAILURE() << "resumed after shutdown";
}
}  // namespace

TEST(Scheduler, ShutdownDestroysSuspendedFlows) {
  // The counter and the source outlive the engine's block: the guards write to the counter while
  // the engine goes down, and the source is completed afterwards.
  int destroyed = 0;
  CompletionSource<> neverDuringRun;
  {
    engine::Engine engine(TestOptions());
    Scheduler::Attach(engine);
    Scheduler::Attach(engine);
    Hangs(destroyed, Delay(100.0, TimeKind::Scaled)).Forget();
    Hangs(destroyed, neverDuringRun.GetTask()).Forget();
    Hangs(destroyed, NextFrame()).Forget();
    EXPECT_EQ(Scheduler::Current().LiveFrameCount(), 3u);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 3);
  // The destroyed flow no longer waits on the source.
  neverDuringRun.TrySetResult();
}

namespace {
// A three-step frame loop among other waits: written with a next-frame wait per frame, or
// with FramesWhile.
std::vector<std::string> FrameLoopTrace(bool oneWait) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  Recorder r{&engine, {}};
  auto others = [](Recorder& rec) -> Task<> {
    for (int i = 0; i < 4; ++i) {
      co_await NextFrame();
      rec.Mark("other");
    }
  };
  auto loop = [](Recorder& rec, bool one) -> Task<> {
    int left = 3;
    auto step = [&] {
      rec.Mark("step");
      return --left > 0;
    };
    if (one) {
      co_await FramesWhile(step);
    } else {
      do {
        co_await NextFrame();
      } while (step());
    }
    rec.Mark("loop done");
  };
  others(r).Forget();
  loop(r, oneWait).Forget();
  // Started between the loop's first and second waits, due on frame 3.
  engine.AddHook(engine::FrameStage::Tick, [&] {
    // Started at 10 ms of game time, the delay is due at 25 ms: frame 2 stands at 20 ms, frame 3
    // at 30 ms.
    if (engine.GetClock().FrameCount() == 1)
      WaitThenMark(r, "delay", Delay(0.015, TimeKind::Scaled)).Forget();
  });
  engine.RunFrames(5, 0.01f);
  return r.trace;
}
}  // namespace

TEST(Scheduler, FramesWhileStepsWhereANextFrameLoopWouldResume) {
  // The delay was started after the loop's first wait and before its second: it resumes
  // before the loop's third step.
  const std::vector<std::string> expected{"other@1", "step@1", "other@2",     "step@2", "delay@3",
                                          "other@3", "step@3", "loop done@3", "other@4"};
  // FramesWhile must take a new place in the start order after each step, as the explicit loop
  // does. Keeping its first place would put step@3 ahead of delay@3.
  EXPECT_EQ(FrameLoopTrace(false), expected);
  EXPECT_EQ(FrameLoopTrace(true), expected);
}

TEST(Scheduler, FramesWhileEndsAtOnceWhenCancelledAndFaultsWithItsStep) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  Recorder r{&engine, {}};
  CancellationSource source;
  int steps = 0;
  Task<> endless = FramesWhile([&] { return ++steps > 0; }, source.Token());
  CatchCancel(r, endless).Forget();
  engine.RunFrames(3);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(source.Token().RegistrationCount(), 1u);  // one registration, not one a frame
  source.Cancel();
  EXPECT_EQ(r.trace, std::vector<std::string>{"cancelled@3"});
  engine.RunFrames(2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(Scheduler::Current().PendingYieldCount(), 0u);
  EXPECT_TRUE(FramesWhile([] { return true; }, source.Token()).IsCanceled());

  // An exception from the step ends the loop as a faulted task instead of escaping from RunFrame,
  // and no pending yield is left behind.
  Task<> failing = FramesWhile([]() -> bool { throw std::runtime_error("step failed"); });
  engine.RunFrame();
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_EQ(Scheduler::Current().PendingYieldCount(), 0u);
}
