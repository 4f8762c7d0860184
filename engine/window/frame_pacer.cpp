#include "engine/window/frame_pacer.h"

#include <thread>

namespace engine {

void FramePacer::Wait(int targetFps) {
  const auto now = Clock::now();
  if (targetFps <= 0) {
    started_ = false;
    return;
  }
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
  if (!started_ || now > next_ + period) {
    // First frame, or more than a frame late: start the schedule again from now.
    started_ = true;
    next_ = now + period;
    return;
  }
  std::this_thread::sleep_until(next_);
  next_ += period;
}

}  // namespace engine
