#pragma once

#include <memory>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "game/app/extensions/cancellation_source_root.h"

namespace game::app {

// Engine and tween notifications as awaitable operations. Without a token they wait on the
// root token.
class TaskExtensions {
 public:
  TaskExtensions() = delete;

  // Completes with the tween when it completes or is killed by anyone; ends as cancelled
  // when `token` fires first, which kills the tween where it stands. Takes over the tween's
  // on-complete and on-kill callbacks. A tween that is already killed completes at once.
  template <class T>
  static engine::async::Task<T> AwaitTween(T tween, engine::async::CancellationToken token = {});

  // Completes with true the first time `event` is raised after the call, and leaves no
  // listener behind; ends as cancelled (removing the listener) when `token` fires first.
  static engine::async::Task<bool> AwaitEvent(engine::Event<>& event,
                                              engine::async::CancellationToken token = {});
};

template <class T>
engine::async::Task<T> TaskExtensions::AwaitTween(T tween, engine::async::CancellationToken token) {
  if (!tween.IsActive()) return engine::async::FromResult(tween);
  token = CancellationSourceRoot::OrRoot(token);
  engine::async::CompletionSource<T> source;
  // The registration lives until the wait ends.
  auto registration = std::make_shared<engine::async::CancellationRegistration>();
  *registration = token.Register([source, tween]() mutable {
    if (source.IsCompleted()) return;
    tween.OnKill(nullptr);
    tween.Kill(false);
    source.TrySetCanceled();
  });
  tween.OnComplete([source, tween]() mutable { source.TrySetResult(tween); });
  tween.OnKill([source, tween]() mutable {
    if (!source.IsCompleted()) source.TrySetResult(tween);
  });
  engine::async::Task<T> task = source.GetTask();
  task.OnCompleted([registration] { registration->Dispose(); });
  return task;
}

}  // namespace game::app
