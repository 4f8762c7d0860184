#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "engine/async/task.h"

namespace engine::async {

// Completes when every task has completed: faulted with the first fault (in argument
// order) if any faulted, else cancelled if any was cancelled, else successfully. Results
// are read from the tasks themselves.
Task<void> WhenAll(std::vector<Task<void>> tasks);

namespace detail {
// Awaits the tasks in turn (so it completes with the last of them) and keeps the first fault
// by position. A coroutine, so that it allocates nothing beyond its recycled frame.
template <class Tasks>
Task<void> JoinAll(Tasks tasks) {
  std::exception_ptr fault;
  bool canceled = false;
  for (const Task<void>& task : tasks) {
    try {
      co_await task;
    } catch (const OperationCanceled&) {
      canceled = true;
    } catch (...) {
      if (!fault) fault = std::current_exception();
    }
  }
  if (fault) std::rethrow_exception(fault);
  if (canceled) throw OperationCanceled();
}
}  // namespace detail

template <class... T>
Task<void> WhenAll(const Task<T>&... tasks) {
#ifdef __EMSCRIPTEN__  // see WhenAll in when_all.cpp
  return WhenAll(std::vector<Task<void>>{tasks.AsVoid()...});
#else
  return detail::JoinAll(std::array<Task<void>, sizeof...(T)>{tasks.AsVoid()...});
#endif
}

template <class T>
Task<void> WhenAll(const std::vector<Task<T>>& tasks) {
  std::vector<Task<void>> all;
  all.reserve(tasks.size());
  for (const auto& t : tasks) all.push_back(t.AsVoid());
  return WhenAll(std::move(all));
}

// Completes with the index of the first task to complete, whatever its outcome.
Task<std::size_t> WhenAny(std::vector<Task<void>> tasks);

template <class... T>
Task<std::size_t> WhenAny(const Task<T>&... tasks) {
  return WhenAny(std::vector<Task<void>>{tasks.AsVoid()...});
}

}  // namespace engine::async
