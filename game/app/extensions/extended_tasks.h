#pragma once

#include <functional>
#include <memory>

#include "engine/async/scheduler.h"
#include "engine/async/task.h"

namespace game::app {

class ExtendedTasks {
 public:
  ExtendedTasks() = delete;

  // The continuation of `task` on the synchronisation context current at the call (the main
  // thread's): calls `callback` only if `task` ran to completion and the application is still
  // playing. The returned operation completes once the continuation has run (faulted if the
  // callback throws); the task's own fault or cancellation is not passed on.
  template <class T>
  static engine::async::Task<> ContinueWithCurrentContext(engine::async::Task<T> task,
                                                          std::function<void()> callback);

  // Whether the engine runs and is not shutting down.
  static bool IsApplicationPlaying();
};

template <class T>
engine::async::Task<> ExtendedTasks::ContinueWithCurrentContext(engine::async::Task<T> task,
                                                                std::function<void()> callback) {
  engine::async::CompletionSource<> done;
  const engine::async::SyncContext context = engine::async::SyncContext::Current();
  std::weak_ptr<engine::async::detail::TaskState<T>> weak = task.State();
  const bool succeededAlready = task.IsCompletedSuccessfully();
  task.OnCompleted([weak, succeededAlready, callback, done, context]() mutable {
    const auto state = weak.lock();
    const bool succeeded =
        state ? state->Status() == engine::async::TaskStatus::Succeeded : succeededAlready;
    auto run = [succeeded, callback, done]() mutable {
      try {
        if (succeeded && IsApplicationPlaying()) callback();
        done.TrySetResult();
      } catch (...) {
        done.TrySetException(std::current_exception());
      }
    };
    if (!context) {
      run();
    } else if (!context.Post(run)) {
      done.TrySetResult();  // shutting down: nothing runs
    }
  });
  return done.GetTask();
}

}  // namespace game::app
