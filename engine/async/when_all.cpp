#include "engine/async/when_all.h"

namespace engine::async {

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  return detail::JoinAll(std::move(tasks));
}

Task<std::size_t> WhenAny(std::vector<Task<void>> tasks) {
  auto out = std::make_shared<detail::TaskState<std::size_t>>();
  for (std::size_t i = 0; i < tasks.size() && !out->IsCompleted(); ++i) {
    tasks[i].OnCompleted([out, i] { out->TrySetResult(i); });
  }
  return Task<std::size_t>(out);
}

}  // namespace engine::async
