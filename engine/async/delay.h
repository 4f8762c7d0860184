#pragma once

#include <chrono>
#include <functional>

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

// `do co_await NextFrame(token); while (step());` as one wait: `step` runs at the Async stage
// of each following frame, in the place among the other waits that the loop's next-frame
// wait would have (so in the same order, on the same frames), until it returns false; then
// the task completes there. An exception from `step` ends the task with it. Ends as
// cancelled when `token` fires first; its cancellation callbacks are registered once, at the
// start, not once a frame.
Task<void> FramesWhile(std::function<bool()> step, CancellationToken token = {});

}  // namespace engine::async
