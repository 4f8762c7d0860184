#include "game/app/extensions/task_extensions.h"

namespace game::app {

engine::async::Task<bool> TaskExtensions::AwaitEvent(engine::Event<>& event,
                                                     engine::async::CancellationToken token) {
  token = CancellationSourceRoot::OrRoot(token);
  if (token.IsCancellationRequested()) return engine::async::Task<bool>::FromCanceled();
  // Owned by the listener: when the event goes, the wait goes with it.
  struct Wait {
    engine::async::CompletionSource<bool> source;
    engine::Event<>* event = nullptr;
    engine::EventToken listener;
    engine::async::CancellationRegistration registration;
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
