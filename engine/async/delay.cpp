#include "engine/async/delay.h"

namespace engine::async {

namespace {
// A wait's task with its cancellation callback; null when the token has fired already.
std::shared_ptr<detail::TimerState> Arm(const CancellationToken& token) {
  if (token.IsCancellationRequested()) return nullptr;
  auto state = std::make_shared<detail::TimerState>();
  if (token.CanBeCanceled()) {
    std::weak_ptr<detail::TimerState> weak = state;
    state->registration = token.Register([weak] {
      if (auto s = weak.lock()) s->TrySetCanceled();
    });
  }
  return state;
}
}  // namespace

Task<void> Delay(double seconds, TimeKind kind, CancellationToken token) {
  if (token.IsCancellationRequested()) return Task<void>::FromCanceled();
  if (!(seconds > 0.0)) return CompletedTask();
  auto state = Arm(token);
  if (!state) return Task<void>::FromCanceled();
  Task<void> task(state);
  Scheduler::Current().AddTimer(kind, seconds, std::move(state));
  return task;
}

Task<void> NextFrame(CancellationToken token) {
  auto state = Arm(token);
  if (!state) return Task<void>::FromCanceled();
  Task<void> task(state);
  Scheduler::Current().AddYield(std::move(state));
  return task;
}

}  // namespace engine::async
