// Logic frames of the shipped game scene during the first day: the taxi driving its routes,
// the order loop, the pick-up scene and the payments (doubled: a payment completes after a
// second), the dashboard, the city's tile trackers and the physics step; with traffic:0 the
// scene is built without the traffic, its lights and pedestrians. No renderer.
// Frames are 1/60 s; the day is played from its start until `kFrames` frames have run.
//
// Counters: p50_us and p99_us per frame, orders finished in the measured frames.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/night_city_day.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kFrames = 6000;

void DayFrame(benchmark::State& state) {
  const bool traffic = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    nf_support::NightCityDay day("nf_bench_day", traffic);
    engine::Engine& engine = day.GetEngine();
    day.RunFrames(kWarmUpFrames);
    const int paid0 = day.Paid();
    std::vector<double> times;
    times.reserve(kFrames);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      engine.RunFrame(nf_support::NightCityDay::kFrame);
      times.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
    state.PauseTiming();
    std::sort(times.begin(), times.end());
    state.counters["p50_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["orders"] = day.Paid() - paid0;
    state.ResumeTiming();
  }
}

BENCHMARK(DayFrame)->ArgName("traffic")->Arg(0)->Arg(1)->Iterations(1)->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
