#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/async/task.h"

namespace engine::async {

// Completes when every task has completed: faulted with the first fault (in argument
// order) if any faulted, else cancelled if any was cancelled, else successfully. Results
// are read from the tasks themselves.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class... T>
Task<void> WhenAll(const Task<T>&... tasks) {
  return WhenAll(std::vector<Task<void>>{tasks.AsVoid()...});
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
