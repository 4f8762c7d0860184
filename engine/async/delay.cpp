#include "engine/async/delay.h"

#include "engine/scene/scene.h"

namespace engine::async {

namespace {
// Cancels the wait and takes it off the scheduler's lists at once.
void CancelWait(const std::weak_ptr<detail::TimerState>& weak) {
  const auto state = weak.lock();
  if (!state || state->IsCompleted()) return;
  if (Scheduler* scheduler = Scheduler::Find()) scheduler->DropTimer(*state);
  state->TrySetCanceled();
}

// A wait's task with its cancellation callbacks (the token's, and the running scene's
// flows'); null when either has fired already.
std::shared_ptr<detail::TimerState> Arm(const CancellationToken& token) {
  if (token.IsCancellationRequested()) return nullptr;
  CancellationToken sceneToken;
  if (Scene* scene = detail::RunningScene()) sceneToken = SceneFlows::Of(*scene).Token();
  if (sceneToken.IsCancellationRequested()) return nullptr;
  auto state = std::make_shared<detail::TimerState>();
  std::weak_ptr<detail::TimerState> weak = state;
  if (token.CanBeCanceled()) state->registration = token.Register([weak] { CancelWait(weak); });
  if (sceneToken.CanBeCanceled() && !(sceneToken == token)) {
    state->sceneRegistration = sceneToken.Register([weak] { CancelWait(weak); });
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
