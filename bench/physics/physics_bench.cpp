// One fixed physics step of the benchmark city (city_scene.h) with 20, 100 and 500 wheeled
// cars: our engine layer against the same scene written directly against Bullet.
//
// Counters: p50_us and p99_us per step, p50_us_per_car, trigger events and probe hits per
// step (the scenes do comparable work), mean car speed.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/physics/scenes.h"

// Built twice: with the engine layer, and (NF_RAW_ONLY) raw Bullet alone in double precision.

namespace {

using physics_bench::BenchScene;

constexpr int kWarmUpSteps = 150;

void Run(benchmark::State& state, BenchScene& scene, int cars) {
  for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
  const long events0 = scene.TriggerEvents();
  const long hits0 = scene.ProbeHits();
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.Step();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  const double p50 = times[times.size() / 2];
  const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  const double steps = static_cast<double>(times.size());
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = p99;
  state.counters["p50_us_per_car"] = p50 / cars;
  state.counters["triggers_per_step"] =
      static_cast<double>(scene.TriggerEvents() - events0) / steps;
  state.counters["hits_per_step"] = static_cast<double>(scene.ProbeHits() - hits0) / steps;
  state.counters["speed"] = scene.MeanSpeed();
}

#ifndef NF_RAW_ONLY
void Layer(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  auto scene = physics_bench::MakeLayerScene(cars, static_cast<int>(state.range(1)));
  Run(state, *scene, cars);
}
#endif

template <bool kFilteredRays, bool kSkipTriggerPairs, bool kAxisSweep = false, bool kTiles = true>
void Raw(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  physics_bench::RawOptions options;
  options.filteredRays = kFilteredRays;
  options.skipTriggerPairs = kSkipTriggerPairs;
  options.axisSweep = kAxisSweep;
  options.tiles = kTiles;
  auto scene = physics_bench::MakeRawScene(cars, options);
  Run(state, *scene, cars);
}

// Steps measured per run (the count applies to every size).
constexpr int kSteps = 500;

void Sizes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->ArgNames({"cars"});
  for (int cars : {20, 100, 500}) b->Arg(cars);
}

#ifndef NF_RAW_ONLY
// The game's vehicles use 15 sub-steps above 1 m/s; 1 shows the layer without them.
void LayerSizes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->ArgNames({"cars", "substeps"});
  for (int substeps : {15, 1}) {
    for (int cars : {20, 100, 500}) b->Args({cars, substeps});
  }
}
BENCHMARK(Layer)->Apply(LayerSizes);
#endif

// The best raw scene (the baseline), then the stock one and one change at a time.
BENCHMARK(Raw<true, true>)->Name("RawTuned")->Apply(Sizes);
BENCHMARK(Raw<false, false>)->Name("RawStock")->Apply(Sizes);
BENCHMARK(Raw<true, false>)->Name("RawStock+FilteredRays")->Apply(Sizes);
BENCHMARK(Raw<false, true>)->Name("RawStock+SkipTriggerPairs")->Apply(Sizes);
BENCHMARK(Raw<false, false, false, false>)->Name("RawStockNoTiles")->Apply(Sizes);
BENCHMARK(Raw<true, true, true>)->Name("RawTuned+AxisSweep")->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
