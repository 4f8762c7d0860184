#include "game/app/extensions/task_extensions.h"

#include "engine/async/scheduler.h"

namespace game::app {

engine::async::Task<bool> TaskExtensions::AwaitEvent(engine::Event<>& event,
                                                     engine::async::CancellationToken token) {
  token = CancellationSourceRoot::OrRoot(token);
  if (token.IsCancellationRequested()) return engine::async::Task<bool>::FromCanceled();
  // Owned by the listener: when the event goes (its owner died), the wait goes with it and
  // ends as cancelled, on the main thread's next queue run so that nobody resumes inside the
  // owner's destructor.
  struct Wait {
    engine::async::CompletionSource<bool> source;
    engine::Event<>* event = nullptr;
    engine::EventToken listener;
    engine::async::CancellationRegistration registration;
    Wait() = default;
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    ~Wait() {
      registration.Dispose();
      if (source.IsCompleted()) return;
      engine::async::CompletionSource<bool> pending = source;
      const engine::async::SyncContext context = engine::async::SyncContext::Current();
      if (!context || !context.Post([pending]() mutable { pending.TrySetCanceled(); })) {
        pending.TrySetCanceled();
      }
    }
  };
  auto wait = std::make_shared<Wait>();
  wait->event = &event;
  engine::async::Task<bool> task = wait->source.GetTask();
  wait->listener = event.Add([wait] {
    const std::shared_ptr<Wait> keep = wait;
    keep->event->Remove(keep->listener);
    keep->registration.Dispose();
    keep->source.TrySetResult(true);
  });
  std::weak_ptr<Wait> weak = wait;
  wait->registration = token.Register([weak] {
    const std::shared_ptr<Wait> keep = weak.lock();
    if (!keep || keep->source.IsCompleted()) return;
    keep->source.TrySetCanceled();
    keep->event->Remove(keep->listener);
  });
  return task;
}

}  // namespace game::app
