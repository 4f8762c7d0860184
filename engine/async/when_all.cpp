/*
 * Joins several tasks into one. The web build counts completions through callbacks that share one
 * record, while other builds hand the tasks to the JoinAll coroutine. WhenAny lets the callbacks
 * race to complete a single state.
 */
#include "engine/async/when_all.h"

namespace engine::async {

#ifdef __EMSCRIPTEN__
// The web compiler (clang 14 with WebAssembly exceptions) mishandles JoinAll's catch around
// co_await: a cancelled task's exception escapes it. There the join counts completions instead.
Task<void> WhenAll(std::vector<Task<void>> tasks) {
  auto out = std::make_shared<detail::TaskState<void>>();
  struct Join {
    std::size_t remaining = 0;
    std::vector<std::exception_ptr> faults;  // by argument position
    bool canceled = false;
    std::shared_ptr<detail::TaskState<void>> out;
  };
  auto join = std::make_shared<Join>();
  // The full count is set before any callback is registered: a completed task runs its callback
  // inside OnCompleted, and a count raised in the loop would reach 0 at the first one.
  join->remaining = tasks.size();
  join->faults.resize(tasks.size());
  join->out = out;
  if (tasks.empty()) {
    out->TrySetResult();
    return Task<void>(out);
  }
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    // The task's state stores this callback, so a strong pointer would make it own itself. An
    // empty task has no state and counts as succeeded.
    std::weak_ptr<detail::TaskState<void>> weak = tasks[i].State();
    tasks[i].OnCompleted([join, weak, i] {
      const auto state = weak.lock();
      const TaskStatus status = state ? state->Status() : TaskStatus::Succeeded;
      if (state) state->MarkObserved();
      if (status == TaskStatus::Faulted) join->faults[i] = state->Error();
      if (status == TaskStatus::Canceled) join->canceled = true;
      if (--join->remaining > 0) return;
      // If task 2 faults first and task 0 later, the fault of task 0 is reported.
      for (const auto& fault : join->faults) {
        if (fault) {
          join->out->TrySetException(fault);
          return;
        }
      }
      if (join->canceled) {
        join->out->TrySetCanceled();
      } else {
        join->out->TrySetResult();
      }
    });
  }
  return Task<void>(out);
}
#else
Task<void> WhenAll(std::vector<Task<void>> tasks) {
  return detail::JoinAll(std::move(tasks));
}
#endif

Task<std::size_t> WhenAny(std::vector<Task<void>> tasks) {
  auto out = std::make_shared<detail::TaskState<std::size_t>>();
  // A completed task settles the result during registration and ends the loop. Later callbacks
  // lose the claim and change nothing.
  for (std::size_t i = 0; i < tasks.size() && !out->IsCompleted(); ++i) {
    tasks[i].OnCompleted([out, i] { out->TrySetResult(i); });
  }
  return Task<std::size_t>(out);
}

}  // namespace engine::async
