/*
 * Tests work that crosses threads: jobs run on a worker, a source completed from another thread
 * and callbacks posted from several. The follow-up code runs on the main thread, when a frame
 * drains the queue, so the tests run frames, or leave them out, to control when that happens.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/async/worker_pool.h"
#include "engine/scene/engine.h"

using namespace engine::async;

namespace {

engine::EngineOptions TestOptions() {
  engine::EngineOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "nightfare-async-tests";
  return o;
}

// The job and the coroutine write through these references, so the caller's variables must live
// until the task completes.
Task<int> Offload(std::thread::id& resumedOn, std::thread::id& ranOn) {
  const int v = co_await RunOnWorker([&] {
    ranOn = std::this_thread::get_id();
    return 7;
  });
  resumedOn = std::this_thread::get_id();
  co_return v;
}

// The browser build has no threads: its jobs run on the main thread's queue.
#ifdef __EMSCRIPTEN__
#define SKIP_WITHOUT_THREADS() GTEST_SKIP() << "no threads in the browser build"
#else
// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body,
// before threads are started.
#define SKIP_WITHOUT_THREADS() (void)0
#endif

// Runs frames until `done` or a real-time limit (the worker is a real thread).
template <class F>
bool RunUntil(engine::Engine& engine, F done) {
  // The sleeps bound the wait at 2 s or a little more. Frames must keep running because
  // completions reach the main thread through them. The condition is read once more at the end, so
  // a timeout returns false.
  for (int i = 0; i < 2000 && !done(); ++i) {
    engine.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace

TEST(Workers, WorkRunsOffTheMainThreadAndResumesOnIt) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  std::thread::id resumedOn;
  std::thread::id ranOn;
  Task<int> task = Offload(resumedOn, ranOn);
  ASSERT_TRUE(RunUntil(engine, [&] { return task.IsCompleted(); }));
  EXPECT_EQ(task.Result(), 7);
#ifdef __EMSCRIPTEN__
  EXPECT_EQ(ranOn, std::this_thread::get_id());
#else
  EXPECT_NE(ranOn, std::this_thread::get_id());
#endif
  EXPECT_EQ(resumedOn, std::this_thread::get_id());

  Task<int> failing = RunOnWorker([]() -> int { throw std::runtime_error("worker"); });
  ASSERT_TRUE(RunUntil(engine, [&] { return failing.IsCompleted(); }));
  EXPECT_TRUE(failing.IsFaulted());
  (void)failing.Exception();
}

TEST(Workers, CompletingASourceOnAWorkerResumesTheAwaiterAtTheQueueStage) {
  SKIP_WITHOUT_THREADS();
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  CompletionSource<int> source;
  int seen = 0;
  std::thread::id resumedOn;
  std::vector<std::string> stages;
  engine.AddHook(engine::FrameStage::MainThreadQueue, [&] { stages.push_back("queue"); });
  engine.AddHook(engine::FrameStage::Tick, [&] { stages.push_back("tick"); });
  // Captures of a coroutine lambda live in the lambda object, not in the coroutine's frame, so the
  // lambda is kept in a named variable that outlasts the flow.
  auto flow = [&]() -> Task<> {
    seen = co_await source.GetTask();
    resumedOn = std::this_thread::get_id();
    stages.push_back("resumed");
  };
  flow().Forget();
  std::thread([&] { EXPECT_TRUE(source.TrySetResult(5)); }).join();
  EXPECT_EQ(seen, 0);  // not on the worker
  // The outcome is fixed once the other thread has set it, even though the awaiter has not run
  // yet.
  EXPECT_FALSE(source.TrySetResult(6));
  engine.RunFrame();
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
  // The scheduler's queue hook was added before the test's.
  EXPECT_EQ(stages, (std::vector<std::string>{"resumed", "queue", "tick"}));
}

TEST(Workers, PostsFromManyThreadsAllArriveInOneDrain) {
  SKIP_WITHOUT_THREADS();
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  SyncContext context = SyncContext::Current();
  // Four threads add to this count, so it is atomic; ran can be a plain int because the posted
  // callbacks run on the main thread. 4 times 250 posts make 1000.
  std::atomic<int> posted{0};
  int ran = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        if (context.Post([&] { ++ran; })) ++posted;
      }
    });
  }
  for (auto& t : threads) t.join();
  engine.RunFrame();
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(posted.load(), 1000);
  engine.Shutdown();
  EXPECT_FALSE(context.Post([] {}));
}

TEST(Workers, ShutdownWithWorkInFlightIsClean) {
  SKIP_WITHOUT_THREADS();
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  Task<int> pending;
  {
    engine::Engine engine(TestOptions());
    Scheduler::Attach(engine);
    Scheduler::Attach(engine);
    pending = RunOnWorker([&] {
      started = true;
      while (!release) std::this_thread::yield();
      return 1;
    });
    auto waiter = [&]() -> Task<> { (void)co_await pending; };
    waiter().Forget();
    while (!started) std::this_thread::yield();
    // The job can end only after this. The block then closes without running a frame, so the
    // waiter is not resumed, but shutdown must still let the job finish.
    release = true;
  }
  // The outcome stands even though nobody was resumed.
  EXPECT_TRUE(pending.IsCompleted());
}
