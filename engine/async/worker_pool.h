#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/async/scheduler.h"
#include "engine/async/task.h"

namespace engine::async {

// A few threads that run jobs in the order they were queued. Destruction lets running jobs
// finish (they must watch their cancellation tokens), drops queued ones and joins. The web
// build has no threads: there a job is posted to the main thread's queue (no thread count).
class WorkerPool {
 public:
  explicit WorkerPool(int threads = 2);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Thread-safe. False when the pool is stopping.
  bool Enqueue(std::function<void()> job);
  int ThreadCount() const { return static_cast<int>(threads_.size()); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Runs `fn` on a worker thread of the current engine; the task completes (and its awaiters
// resume) on the main thread. A job whose token fired before it started is skipped and
// ends as cancelled.
template <class F>
auto RunOnWorker(F fn, CancellationToken token = {}) -> Task<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  auto state = std::make_shared<detail::TaskState<R>>();
  if (token.IsCancellationRequested()) {
    state->TrySetCanceled();
    return Task<R>(state);
  }
  const bool queued =
      Scheduler::Current().Workers().Enqueue([state, token, fn = std::move(fn)]() mutable {
        if (token.IsCancellationRequested()) {
          state->TrySetCanceled();
          return;
        }
        try {
          if constexpr (std::is_void_v<R>) {
            fn();
            state->TrySetResult();
          } else {
            state->TrySetResult(fn());
          }
        } catch (...) {
          state->TrySetException(std::current_exception());
        }
      });
  if (!queued) state->TrySetCanceled();
  return Task<R>(state);
}

}  // namespace engine::async
