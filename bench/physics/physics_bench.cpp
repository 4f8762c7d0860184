// One fixed physics step of the benchmark city (city_scene.h) with 20, 100 and 500 wheeled
// cars: our engine layer against the same scene written directly against Bullet.
//
// Counters: p50_us and p99_us per step, p50_us_per_car, trigger events and probe hits per
// step (the scenes do comparable work), mean car speed.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/physics/scenes.h"

// Built twice: with the engine layer, and (NF_RAW_ONLY) raw Bullet alone in double precision.

namespace {

using physics_bench::BenchScene;

constexpr int kWarmUpSteps = 150;

[[maybe_unused]] double P50(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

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
// p50 of the tuned raw scene in single precision, stepped here after the layer's steps.
double SingleRawP50(int cars, int steps) {
  physics_bench::RawOptions options;
  options.filteredRays = true;
  options.skipTriggerPairs = true;
  auto raw = physics_bench::MakeRawScene(cars, options);
  for (int i = 0; i < kWarmUpSteps; ++i) raw->Step();
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(steps));
  for (int i = 0; i < steps; ++i) {
    const auto start = std::chrono::steady_clock::now();
    raw->Step();
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  return P50(std::move(times));
}

// p50 of the tuned raw scene in double precision: the double-precision binary beside this
// one, run once per car count in this run; 0 when it cannot be run.
double DoubleRawP50(int cars) {
  static std::map<int, double> cache;
  if (auto it = cache.find(cars); it != cache.end()) return it->second;
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto binary = self.parent_path() / "physics_bench_double";
  double p50 = 0.0;
  if (!error && std::filesystem::exists(binary)) {
    const std::string command = binary.string() +
                                " --benchmark_filter='^RawTuned/cars:" + std::to_string(cars) +
                                "/' --benchmark_format=csv 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::string out;
      std::array<char, 512> buffer{};
      while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) out += buffer.data();
      pclose(pipe);
      // CSV: a header naming the counters, then one row.
      const auto header = out.find("name,");
      if (header != std::string::npos) {
        const auto headerEnd = out.find('\n', header);
        const std::string head = out.substr(header, headerEnd - header);
        const std::string row =
            out.substr(headerEnd + 1, out.find('\n', headerEnd + 1) - headerEnd - 1);
        auto split = [](const std::string& line) {
          std::vector<std::string> cells;
          std::string cell;
          bool quoted = false;
          for (char c : line) {
            if (c == '"') {
              quoted = !quoted;
            } else if (c == ',' && !quoted) {
              cells.push_back(cell);
              cell.clear();
            } else {
              cell += c;
            }
          }
          cells.push_back(cell);
          return cells;
        };
        const auto names = split(head);
        const auto values = split(row);
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
          if (names[i] == "p50_us" && !values[i].empty()) p50 = std::stod(values[i]);
        }
      }
    }
  }
  cache[cars] = p50;
  return p50;
}

// The layer's step, and its ratio to the faster of the tuned raw scenes in single and double
// precision measured in this same run (raw_best_p50_us; raw_single/raw_double for both).
void Layer(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  auto scene = physics_bench::MakeLayerScene(cars, static_cast<int>(state.range(1)));
  Run(state, *scene, cars);
  const double single = SingleRawP50(cars, static_cast<int>(state.iterations()));
  const double doubled = DoubleRawP50(cars);
  const double best = doubled > 0.0 ? std::min(single, doubled) : single;
  state.counters["raw_single_p50_us"] = single;
  state.counters["raw_double_p50_us"] = doubled;
  state.counters["raw_best_p50_us"] = best;
  state.counters["ratio_to_best_raw"] = state.counters["p50_us"] / best;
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
