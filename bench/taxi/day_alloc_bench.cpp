// Heap allocations per frame of the shipped game scene during the first day (the same scene as
// day_frame_bench.cpp): the counting operator new of tests/support counts them once the warm-up is
// over. Counters: allocations per frame (mean), frames with any allocation, the most in one frame,
// and the same for the steady frames (those in which no object is made or destroyed).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/scene/scene_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/night_city_day.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kFrames = 6000;

void DayFrameAllocations(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    nf_support::NightCityDay day("nf_bench_day_alloc");
    engine::Engine& engine = day.GetEngine();
    day.RunFrames(kWarmUpFrames);
    const int paid0 = day.Paid();
    long most = 0, total = 0, steadyTotal = 0, steadyMost = 0;
    int allocating = 0, steady = 0, steadyAllocating = 0;
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto churn0 =
          engine.Scenes().CreatedObjectCount() + engine.Scenes().DestroyedObjectCount();
      const long n =
          nf_test::AllocationsIn([&] { engine.RunFrame(nf_support::NightCityDay::kFrame); });
      total += n;
      most = std::max(most, n);
      if (n > 0) ++allocating;
      const bool quiet =
          engine.Scenes().CreatedObjectCount() + engine.Scenes().DestroyedObjectCount() == churn0;
      // With NF_ALLOC_TRACE, the stacks printed above belong to a steady frame or not.
      if (n > 0 && std::getenv("NF_ALLOC_TRACE"))
        std::fputs(quiet ? "==== steady\n" : "==== churn\n", stderr);
      if (quiet) {
        ++steady;
        steadyTotal += n;
        steadyMost = std::max(steadyMost, n);
        if (n > 0) ++steadyAllocating;
      }
    }
    state.PauseTiming();
    state.counters["allocs_per_frame"] = static_cast<double>(total) / kFrames;
    state.counters["allocating_frames"] = allocating;
    state.counters["most_in_a_frame"] = static_cast<double>(most);
    state.counters["steady_frames"] = steady;
    state.counters["allocs_per_steady_frame"] =
        steady > 0 ? static_cast<double>(steadyTotal) / steady : 0.0;
    state.counters["allocating_steady_frames"] = steadyAllocating;
    state.counters["most_in_a_steady_frame"] = static_cast<double>(steadyMost);
    state.counters["orders"] = day.Paid() - paid0;
    state.ResumeTiming();
  }
}

BENCHMARK(DayFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
