#pragma once

#include <chrono>

namespace engine {

// Keeps wall-clock frames from running faster than a target rate (vsync may already).
class FramePacer {
 public:
  // Sleeps until 1 / targetFps after the previous call's return; a rate of 0 or less
  // (unlimited) returns at once. A late frame does not make later frames shorter.
  void Wait(int targetFps);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace engine
