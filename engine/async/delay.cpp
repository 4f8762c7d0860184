#include "engine/async/delay.h"

#include "engine/scene/scene.h"

namespace engine::async {

namespace {
// Cancels the wait and takes it off the scheduler's lists at once. Called through a
// registration that the wait itself owns, so the wait is alive here.
void CancelWait(detail::TimerState* wait) {
  const auto state = std::static_pointer_cast<detail::TimerState>(wait->shared_from_this());
  if (state->IsCompleted()) return;
  if (Scheduler* scheduler = Scheduler::Find()) scheduler->DropTimer(*state);
  state->TrySetCanceled();
}

// A wait's task with its cancellation callbacks (the token's, and the running scene's
// flows'); null when either has fired already. The callbacks hold a plain pointer, which a
// callback keeps without a heap block.
std::shared_ptr<detail::TimerState> Arm(const CancellationToken& token) {
  if (token.IsCancellationRequested()) return nullptr;
  CancellationToken sceneToken;
  if (Scene* scene = detail::RunningScene()) sceneToken = SceneFlows::Of(*scene).Token();
  if (sceneToken.IsCancellationRequested()) return nullptr;
  auto state =
      std::allocate_shared<detail::TimerState>(detail::PoolAllocator<detail::TimerState>());
  detail::TimerState* wait = state.get();
  if (token.CanBeCanceled()) state->registration = token.Register([wait] { CancelWait(wait); });
  if (sceneToken.CanBeCanceled() && !(sceneToken == token)) {
    state->sceneRegistration = sceneToken.Register([wait] { CancelWait(wait); });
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

Task<void> FramesWhile(std::function<bool()> step, CancellationToken token) {
  auto state = Arm(token);
  if (!state) return Task<void>::FromCanceled();
  state->step = std::move(step);
  Task<void> task(state);
  Scheduler::Current().AddYield(std::move(state));
  return task;
}

}  // namespace engine::async
