#include "engine/async/delay.h"

namespace engine::async {

namespace {
Task<void> Arm(CancellationToken token,
               const std::function<void(std::shared_ptr<detail::TimerState>)>& add) {
  auto state = std::make_shared<detail::TimerState>();
  if (token.IsCancellationRequested()) {
    state->TrySetCanceled();
    return Task<void>(state);
  }
  add(state);
  if (token.CanBeCanceled()) {
    std::weak_ptr<detail::TimerState> weak = state;
    state->registration = token.Register([weak] {
      if (auto s = weak.lock()) s->TrySetCanceled();
    });
  }
  return Task<void>(state);
}
}  // namespace

Task<void> Delay(double seconds, TimeKind kind, CancellationToken token) {
  if (!(seconds > 0.0)) {
    if (token.IsCancellationRequested()) return Task<void>::FromCanceled();
    return CompletedTask();
  }
  return Arm(std::move(token), [&](std::shared_ptr<detail::TimerState> state) {
    Scheduler::Current().AddTimer(kind, seconds, std::move(state));
  });
}

Task<void> NextFrame(CancellationToken token) {
  return Arm(std::move(token), [](std::shared_ptr<detail::TimerState> state) {
    Scheduler::Current().AddYield(std::move(state));
  });
}

}  // namespace engine::async
