#pragma once

#include <chrono>

#include "engine/async/cancellation.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"

namespace engine::async {

// Completes after `seconds` of the given clock, at the Async stage of the frame in which it
// falls due; a length of 0 or less completes at once. Ends as cancelled when `token` fires
// first (at once when it already has).
Task<void> Delay(double seconds, TimeKind kind, CancellationToken token = {});

template <class Rep, class Period>
Task<void> Delay(std::chrono::duration<Rep, Period> length, TimeKind kind,
                 CancellationToken token = {}) {
  return Delay(std::chrono::duration<double>(length).count(), kind, std::move(token));
}

// Completes at the Async stage of the next frame.
Task<void> NextFrame(CancellationToken token = {});

}  // namespace engine::async
