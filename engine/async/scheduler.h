#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"

namespace engine {
class Engine;
}

namespace engine::async {

class WorkerPool;

// Which clock a delay runs on: scaled game time (stops while the time scale is 0) or
// unscaled real time.
enum class TimeKind { Scaled, Unscaled };

namespace detail {

// A delay or a next-frame wait: its task and its cancellation callbacks (its token's and its
// scene's). A frame loop's wait also holds its step (see FramesWhile).
class TimerState : public TaskState<void> {
 public:
  CancellationRegistration registration;
  CancellationRegistration sceneRegistration;
  std::function<bool()> step;
};

// Work posted to the main thread; thread-safe. Closed when its scheduler goes: later posts
// are dropped.
class MainQueue {
 public:
  bool Post(std::function<void()> fn);
  // Runs what was posted before the call, in posting order.
  void Drain();
  void Close();
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> items_;
  std::vector<std::function<void()>> running_;
  bool closed_ = false;
};

}  // namespace detail

// A handle to the main thread's queue, safe to copy to and use from any thread (the
// synchronisation context of the main thread). Posting after the engine shut down does
// nothing.
class SyncContext {
 public:
  SyncContext() = default;
  explicit SyncContext(std::shared_ptr<detail::MainQueue> queue) : queue_(std::move(queue)) {}

  // The main thread's context of the current engine (empty when there is none).
  static SyncContext Current();

  // Returns false when the context is empty or closed.
  bool Post(std::function<void()> fn) const { return queue_ && queue_->Post(std::move(fn)); }
  explicit operator bool() const { return queue_ != nullptr; }

 private:
  std::shared_ptr<detail::MainQueue> queue_;
};

// The cancellation of the flows that belong to a scene: a scene extension, cancelled by the
// scheduler when the scene starts to unload (before its destroy callbacks and dispose hooks).
class SceneFlows {
 public:
  CancellationToken Token() const { return source_.Token(); }
  bool Cancelled() const { return source_.IsCancellationRequested(); }
  void Cancel() { source_.Cancel(); }

  static SceneFlows& Of(Scene& scene);

 private:
  CancellationSource source_;
};

// The engine's asynchronous runtime: the coroutine frames made on the main thread, delays,
// next-frame waits, the post-to-main queue and the worker pool.
//
// Frame stages (engine/scene/engine.h): posted work runs at MainThreadQueue; delays that fell
// due and next-frame waits resume at Async, in the order they were started (whatever their
// clock). A delay is due once its clock has advanced by its length (to a microsecond).
// When the scheduler goes (engine shutdown) every coroutine frame still suspended is
// destroyed; posted work and queued worker jobs are dropped.
//
// Scene flows: a coroutine made while a scene's code runs (SceneManager::RunningScene: a
// component callback, a pointer handler, a scene container hook, or another flow of that
// scene) belongs to that scene. When the scene starts to unload its SceneFlows are cancelled:
// every flow of it that is suspended in an await resumes at once, while the scene's objects
// still live, with OperationCanceled, and no later await of it suspends. Delays and
// next-frame waits made in such a flow are linked to the scene too (the token given to them
// still counts; nothing replaces it).
class Scheduler {
 public:
  explicit Scheduler(Engine& engine);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The engine's scheduler, attached on first use.
  static Scheduler& Attach(Engine& engine);
  // The scheduler of the current engine (attached when needed); throws without an engine.
  static Scheduler& Current();
  static Scheduler* Find();

  Engine& GetEngine() const { return *engine_; }
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  // False once the engine has begun to shut down.
  bool IsPlaying() const { return playing_; }

  SyncContext Context() const { return SyncContext(queue_); }
  // Thread-safe: runs `fn` on the main thread at the next MainThreadQueue stage.
  bool Post(std::function<void()> fn) { return queue_->Post(std::move(fn)); }

  // Made on first use (two threads).
  WorkerPool& Workers();

  // Used by Delay, NextFrame and FramesWhile. A yield whose state has a step runs the step
  // at its turn, and while the step returns true the wait is queued again for the next frame
  // as a yield made at that moment would be.
  void AddTimer(TimeKind kind, double seconds, std::shared_ptr<detail::TimerState> state);
  void AddYield(std::shared_ptr<detail::TimerState> state);
  // Takes a cancelled wait off the lists at once.
  void DropTimer(const detail::TimerState& state);

  std::size_t PendingTimerCount() const { return scaled_.timers.size() + unscaled_.timers.size(); }
  std::size_t PendingYieldCount() const { return yields_.size(); }
  std::size_t LiveFrameCount() const { return frameCount_; }

  // Frame stages (the engine calls them through its hooks).
  void RunMainQueue();
  void ResumeDue();

  // Frame list (coroutine promises).
  void Link(detail::PromiseBase& promise);
  void Unlink(detail::PromiseBase& promise);

 private:
  struct Timer {
    double due;
    std::uint64_t seq;
    std::shared_ptr<detail::TimerState> state;
  };
  // Timers of one clock in the order they were started, and the earliest due time among them.
  struct TimerList {
    std::vector<Timer> timers;
    double earliest = std::numeric_limits<double>::infinity();
    void Add(Timer timer);
    // Moves the timers due at `now` to `out`, keeping the start order of both.
    void TakeDue(double now, std::vector<Timer>& out);
  };
  struct Yield {
    std::int64_t frame;
    std::uint64_t seq;
    std::shared_ptr<detail::TimerState> state;
  };
  void DestroyFrames();

  Engine* engine_;
  std::thread::id mainThread_;
  bool playing_ = true;
  std::shared_ptr<detail::MainQueue> queue_;
  std::unique_ptr<WorkerPool> workers_;
  TimerList scaled_;
  TimerList unscaled_;
  std::vector<Yield> yields_;
  std::vector<Timer> due_;  // scratch
  std::uint64_t nextSeq_ = 1;
  detail::PromiseBase* frames_ = nullptr;
  std::size_t frameCount_ = 0;
  EventToken queueHook_;
  EventToken asyncHook_;
  EventToken shutdownHook_;
  EventToken unloadingHook_;
};

}  // namespace engine::async
