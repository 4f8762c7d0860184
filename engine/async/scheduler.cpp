/*
 * Runs main-thread asynchronous work from two engine hooks: one drains the posted queue, the other
 * completes due timers and yields. Waits enter the clock lists or the yield list with a shared
 * sequence number, and ResumeDue merges them by it. Coroutine frames made on the main thread are
 * linked in an intrusive list, so that teardown can destroy the ones still suspended. File-level
 * globals let free functions find the scheduler, the main thread and the queue. The constructor
 * publishes them and the destructor withdraws them in a fixed order.
 */
#include "engine/async/scheduler.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/async/worker_pool.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace engine::async {

namespace {
// The runtime of the one engine that exists (the engine itself is process-wide).
std::atomic<Scheduler*> currentScheduler{nullptr};
// A default id means that no scheduler exists; OnMainThread then answers true on every thread.
std::atomic<std::thread::id> mainThread{};
std::atomic<bool> tearingDown{false};
std::mutex queueMutex;
// Guarded by queueMutex.
std::shared_ptr<detail::MainQueue> mainQueue;

// Clock sums round: ten steps of 0.1 give 0.9999999999999999, and without this slack a one-second
// delay would wait another frame.
constexpr double kDueEpsilon = 1e-6;  // seconds
}  // namespace

namespace detail {

bool OnMainThread() {
  const std::thread::id id = mainThread.load(std::memory_order_acquire);
  return id == std::thread::id() || id == std::this_thread::get_id();
}

PostResult PostToMain(std::function<void()> fn) {
  // The copy keeps the queue alive after queueMutex is released, so Post runs under the queue's
  // own lock alone. A queue that is closed but still published gives Dropped, not NoScheduler, and
  // CancelState::Cancel runs its callbacks in place only for the latter.
  std::shared_ptr<MainQueue> queue;
  {
    std::lock_guard lock(queueMutex);
    queue = mainQueue;
  }
  if (!queue) return PostResult::NoScheduler;
  return queue->Post(std::move(fn)) ? PostResult::Posted : PostResult::Dropped;
}

bool TearingDown() {
  return tearingDown.load(std::memory_order_acquire);
}

// The frame list has no lock, so a frame made on another thread is not linked. The scene is the
// one running at creation, and its token state is stored with the promise.
void RegisterFrame(PromiseBase& promise) {
  Scheduler* scheduler = currentScheduler.load(std::memory_order_acquire);
  if (!scheduler || TearingDown() || !scheduler->IsMainThread()) return;
  scheduler->Link(promise);
  if (Scene* scene = scheduler->GetEngine().Scenes().RunningScene()) {
    promise.scene_ = scene;
    promise.scope_ = SceneFlows::Of(*scene).Token().State();
  }
}

Scene* RunningScene() {
  Scheduler* scheduler = currentScheduler.load(std::memory_order_acquire);
  if (!scheduler || !scheduler->IsMainThread()) return nullptr;
  return scheduler->GetEngine().Scenes().RunningScene();
}

void SetRunningScene(Scene* scene) {
  Scheduler* scheduler = currentScheduler.load(std::memory_order_acquire);
  if (scheduler && scheduler->IsMainThread())
    scheduler->GetEngine().Scenes().SetRunningScene(scene);
}

// The resumed code may change the running scene; the caller's is put back so that its later
// coroutines and waits don't attach to the wrong one.
void ResumeFrame(coro::coroutine_handle<> handle) {
  Scene* const saved = RunningScene();
  handle.resume();
  SetRunningScene(saved);
}

void UnregisterFrame(PromiseBase& promise) {
  if (promise.owner_) static_cast<Scheduler*>(promise.owner_)->Unlink(promise);
}

bool MainQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  items_.push_back(std::move(fn));
  return true;
}

void MainQueue::Drain() {
  {
    std::lock_guard lock(mutex_);
    // Callbacks run outside the lock, so they may post. If A and B are queued and A posts C, this
    // call runs A and B, and C waits in items_ for the next drain.
    running_.swap(items_);
  }
  for (auto& fn : running_) {
    // One throwing callback doesn't stop those behind it.
    try {
      fn();
    } catch (...) {
      LogEscaped(std::current_exception());
    }
  }
  running_.clear();
}

void MainQueue::Close() {
  // Declared before the lock, so the dropped callbacks are destroyed after it is released; a
  // destructor among them that posts would otherwise deadlock.
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(mutex_);
  closed_ = true;
  dropped.swap(items_);
}

std::size_t MainQueue::Size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace detail

SceneFlows& SceneFlows::Of(Scene& scene) {
  return scene.Extension<SceneFlows>();
}

SyncContext SyncContext::Current() {
  std::lock_guard lock(queueMutex);
  return SyncContext(mainQueue);
}

Scheduler::Scheduler(Engine& engine)
    : engine_(&engine),
      mainThread_(std::this_thread::get_id()),
      queue_(std::make_shared<detail::MainQueue>()) {
  Scheduler* expected = nullptr;
  // Claimed before any other global or hook is touched: a second scheduler throws here, its
  // destructor doesn't run, and the first one's state stays intact.
  if (!currentScheduler.compare_exchange_strong(expected, this)) {
    throw std::logic_error("only one asynchronous scheduler may exist at a time");
  }
  mainThread.store(mainThread_, std::memory_order_release);
  {
    std::lock_guard lock(queueMutex);
    mainQueue = queue_;
  }
  queueHook_ = engine.AddHook(FrameStage::MainThreadQueue, [this] { RunMainQueue(); });
  asyncHook_ = engine.AddHook(FrameStage::Async, [this] { ResumeDue(); });
  shutdownHook_ = engine.onShutdown.Add([this] { playing_ = false; });
  unloadingHook_ =
      engine.Scenes().onSceneUnloading.Add([](Scene& scene) { SceneFlows::Of(scene).Cancel(); });
}

Scheduler::~Scheduler() {
  playing_ = false;
  engine_->RemoveHook(FrameStage::MainThreadQueue, queueHook_);
  engine_->RemoveHook(FrameStage::Async, asyncHook_);
  engine_->onShutdown.Remove(shutdownHook_);
  engine_->Scenes().onSceneUnloading.Remove(unloadingHook_);
  // Closed before the workers go, because SyncContext copies may still hold the queue: their posts
  // now return false.
  queue_->Close();
  {
    std::lock_guard lock(queueMutex);
    mainQueue.reset();
  }
  workers_.reset();
  // Withdrawn before the frames are destroyed, so RegisterFrame can't link a new frame to this
  // scheduler while DestroyFrames empties the list.
  currentScheduler.store(nullptr, std::memory_order_release);
  tearingDown.store(true, std::memory_order_release);
  DestroyFrames();
  scaled_.timers.clear();
  unscaled_.timers.clear();
  yields_.clear();
  due_.clear();
  mainThread.store(std::thread::id(), std::memory_order_release);
  tearingDown.store(false, std::memory_order_release);
}

Scheduler& Scheduler::Attach(Engine& engine) {
  return engine.Service<Scheduler>(engine);
}

Scheduler& Scheduler::Current() {
  if (Scheduler* s = currentScheduler.load(std::memory_order_acquire)) return *s;
  return Attach(Engine::Current());
}

Scheduler* Scheduler::Find() {
  return currentScheduler.load(std::memory_order_acquire);
}

WorkerPool& Scheduler::Workers() {
  if (!workers_) workers_ = std::make_unique<WorkerPool>(2);
  return *workers_;
}

void Scheduler::TimerList::Add(Timer timer) {
  earliest = std::min(earliest, timer.due);
  timers.push_back(std::move(timer));
}

void Scheduler::TimerList::TakeDue(double now, std::vector<Timer>& out) {
  // Skips the scan on frames where nothing can be due. After DropTimer, earliest may be lower than
  // any remaining due time; that costs one scan, which recomputes it.
  if (now + kDueEpsilon < earliest) return;
  earliest = std::numeric_limits<double>::infinity();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < timers.size(); ++i) {
    Timer& timer = timers[i];
    if (timer.due <= now + kDueEpsilon) {
      out.push_back(std::move(timer));
      continue;
    }
    earliest = std::min(earliest, timer.due);
    // Closes the gaps without reordering. With due times 1, 5, 3 at now = 3, the first and last go
    // to out, 5 moves from slot 1 to slot 0, and earliest becomes 5.
    if (kept != i) timers[kept] = std::move(timer);
    ++kept;
  }
  timers.resize(kept);
}

void Scheduler::AddTimer(TimeKind kind, double seconds, std::shared_ptr<detail::TimerState> state) {
  const Clock& clock = engine_->GetClock();
  const double now = kind == TimeKind::Scaled ? clock.TimeAsDouble() : clock.UnscaledTimeAsDouble();
  (kind == TimeKind::Scaled ? scaled_ : unscaled_)
      .Add({now + seconds, nextSeq_++, std::move(state)});
}

void Scheduler::AddYield(std::shared_ptr<detail::TimerState> state) {
  // Stamped with the current frame: a yield made in frame 7 is passed over by ResumeDue until
  // frame 8.
  yields_.push_back({engine_->GetClock().FrameCount(), nextSeq_++, std::move(state)});
}

void Scheduler::DropTimer(const detail::TimerState& state) {
  const auto same = [&](const auto& entry) { return entry.state.get() == &state; };
  std::erase_if(scaled_.timers, same);
  std::erase_if(unscaled_.timers, same);
  std::erase_if(yields_, same);
}

void Scheduler::RunMainQueue() {
  queue_->Drain();
}

void Scheduler::ResumeDue() {
  const Clock& clock = engine_->GetClock();
  // Works on a local vector that borrows the capacity of due_, so a nested call would not disturb
  // this loop.
  std::vector<Timer> due = std::move(due_);
  due.clear();
  scaled_.TakeDue(clock.TimeAsDouble(), due);
  unscaled_.TakeDue(clock.UnscaledTimeAsDouble(), due);
  const std::int64_t frame = clock.FrameCount();
  // Yields are appended with the current frame number, so the older ones form a prefix.
  const auto firstLater = std::find_if(yields_.begin(), yields_.end(),
                                       [&](const Yield& y) { return y.frame >= frame; });
  for (auto it = yields_.begin(); it != firstLater; ++it) {
    due.push_back({0.0, it->seq, std::move(it->state)});
  }
  yields_.erase(yields_.begin(), firstLater);
  // Due times of two clocks can't be compared, so order comes from seq. Scaled 4 and 9, unscaled 6
  // and yield 5 arrive as 4, 9, 6, 5 and run as 4, 5, 6, 9.
  const auto bySeq = [](const Timer& a, const Timer& b) { return a.seq < b.seq; };
  if (!std::is_sorted(due.begin(), due.end(), bySeq)) std::sort(due.begin(), due.end(), bySeq);
  for (Timer& timer : due) {
    detail::TimerState& state = *timer.state;
    // An earlier entry of this pass may have cancelled this wait. DropTimer can't find it in the
    // local vector, so the completion check is what keeps its step from running.
    if (state.step && !state.IsCompleted()) {
      bool again = false;
      try {
        again = state.step();
      } catch (...) {
        state.registration.Dispose();
        state.sceneRegistration.Dispose();
        state.TrySetException(std::current_exception());
        continue;
      }
      // Cancelled from the step: the wait has ended already.
      if (again && !state.IsCompleted()) {
        // Queued with a new seq and the current frame, so it runs next frame, behind waits already
        // queued.
        AddYield(std::move(timer.state));
        continue;
      }
    }
    // Both callbacks come off their tokens before completion, so a cancellation raised by code
    // that the completion runs no longer reaches this wait.
    state.registration.Dispose();
    state.sceneRegistration.Dispose();
    state.TrySetResult();
  }
  due.clear();
  due_ = std::move(due);
}

void Scheduler::Link(detail::PromiseBase& promise) {
  promise.owner_ = this;
  promise.prev_ = nullptr;
  promise.next_ = frames_;
  if (frames_) frames_->prev_ = &promise;
  frames_ = &promise;
  ++frameCount_;
}

void Scheduler::Unlink(detail::PromiseBase& promise) {
  // Makes a repeated call harmless, since the first one clears owner_.
  if (promise.owner_ != this) return;
  if (promise.prev_) {
    promise.prev_->next_ = promise.next_;
  } else {
    frames_ = promise.next_;
  }
  if (promise.next_) promise.next_->prev_ = promise.prev_;
  promise.prev_ = promise.next_ = nullptr;
  promise.owner_ = nullptr;
  --frameCount_;
}

void Scheduler::DestroyFrames() {
  std::size_t destroyed = 0;
  // Reads the head again each time, because destroying one frame may unlink others.
  while (frames_) {
    detail::PromiseBase* promise = frames_;
    // Must precede destroy(): the promise lives inside the frame. With owner_ cleared,
    // UnregisterFrame then does nothing for it.
    Unlink(*promise);
    coro::coroutine_handle<>::from_address(promise->frame_).destroy();
    ++destroyed;
  }
  if (destroyed > 0) {
    log::Debug(fmt::format("destroyed {} suspended asynchronous flows at shutdown", destroyed));
  }
}

}  // namespace engine::async
