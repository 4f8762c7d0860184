#pragma once

// Timing helpers shared by the frame benchmarks of the traffic.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "bench/physics/scenes.h"

namespace bench_support {

struct Percentiles {
  double p50 = 0.0;
  double p99 = 0.0;
};

inline Percentiles Of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)]};
}

// The calling thread's CPU time, in microseconds.
inline double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Wall time on the steady clock, in microseconds.
inline double WallMicros() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The raw-Bullet baseline of the physics layer's benchmark with `cars` cars (filtered rays,
// no trigger pairs): 150 steps to settle, then the time of each of `frames` steps as
// `clock` (a function giving microseconds) reads it.
template <class Clock>
std::vector<double> RawBaselineStepTimes(int cars, int frames, Clock clock) {
  physics_bench::RawOptions options;
  options.filteredRays = true;
  options.skipTriggerPairs = true;
  auto raw = physics_bench::MakeRawScene(cars, options);
  for (int i = 0; i < 150; ++i) raw->Step();
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double start = clock();
    raw->Step();
    times.push_back(clock() - start);
  }
  return times;
}

}  // namespace bench_support
