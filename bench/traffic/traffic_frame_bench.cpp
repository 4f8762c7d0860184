// Whole frames of the game scene's traffic on the shipped city: traffic cars with their
// drivers (probe, speed control), agent navigation and wheeled vehicles, the traffic lights
// cycling, pedestrians walking, the traffic controller (stuck and fall rules, wreck
// replacement), tile trackers and the physics step. Each frame lasts one fixed step (0.02 s).
// The city has 214 ordinary tiles: the fill-up spawns up to one car per tile; beyond that the
// benchmark places further cars two to a lane of a tile and enrols them the same way.
//
// Counters: p50_us and p99_us per frame (thread CPU time; wall_p50_us beside it),
// vehicle_updates_per_s (cars / p50 frame), and in the same run the raw-Bullet baseline step
// of the same number of cars (raw_p50_us) and the ratio of the per-car costs.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "bench/support/step_timing.h"
#include "game/vehicles/traffic/car_spawner.h"
#include "tests/game/scenes/traffic/traffic_scene.h"

namespace {

using bench_support::Of;
using bench_support::Percentiles;
using bench_support::ThreadCpuMicros;
using game::scenes::testing::TrafficScene;

constexpr float kFrame = 0.02f;
constexpr int kWarmUpFrames = 250;
constexpr int kFrames = 1000;

// Cars beyond one per tile: two per lane of each ordinary tile, kept apart from the others.
void AddCars(TrafficScene& scene, int target) {
  auto& center = scene.Center();
  auto& factory = scene.Container().Resolve<game::vehicles::CarViewFactory>();
  auto& spawner = scene.Container().Resolve<game::vehicles::CarSpawnerView>();
  std::vector<glm::vec3> taken;
  for (const auto& [car, data] : center.AiCars()) taken.push_back(car->Position());
  std::size_t model = 0;
  for (const auto& t : scene.City().tiles) {
    if (t.tile->IsCross()) continue;
    for (const int d : {1, -1}) {
      for (const float shift : {-6.0f, 6.0f}) {
        if (static_cast<int>(center.EnrolledCount()) >= target) return;
        const auto p = game::vehicles::PlaceOnTile(scene.Map(), *t.tile, d);
        const glm::vec3 at = p.position + glm::vec3(p.heading.x, 0, p.heading.y) * shift;
        if (std::any_of(taken.begin(), taken.end(),
                        [&](const glm::vec3& q) { return glm::distance(q, at) < 8.0f; })) {
          continue;
        }
        auto* car = factory.Create(spawner.cars[model++ % spawner.cars.size()]);
        car->GetTransform().SetPositionAndRotation(at + glm::vec3(0, spawner.spawnHeight, 0),
                                                   p.rotation);
        center.AddCar(*car);
        taken.push_back(at);
      }
    }
  }
}

void TrafficFrame(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  game::scenes::TrafficSettings settings;
  settings.carsInCity = std::min(cars, 200);
  TrafficScene scene(settings, 7);
  engine::Engine& engine = scene.GetEngine();
  // The centre's start-up and the fill-up (one car per frame) first.
  engine.RunFor(1.5f, kFrame);
  while (scene.Controller().FillRunning()) engine.RunFrame(kFrame);
  AddCars(scene, cars);
  for (int i = 0; i < kWarmUpFrames; ++i) engine.RunFrame(kFrame);

  // Wall time and the thread's CPU time per frame (the second is what counts on a shared,
  // busy machine).
  std::vector<double> times;
  std::vector<double> cpuTimes;
  times.reserve(kFrames);
  cpuTimes.reserve(kFrames);
  for (auto _ : state) {
    const double cpu0 = ThreadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(kFrame);
    const auto end = std::chrono::steady_clock::now();
    cpuTimes.push_back(ThreadCpuMicros() - cpu0);
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  const double enrolled = static_cast<double>(scene.Center().EnrolledCount());
  const Percentiles wall = Of(times);
  const Percentiles p = Of(cpuTimes);
  state.counters["cars"] = enrolled;
  state.counters["p50_us"] = p.p50;
  state.counters["p99_us"] = p.p99;
  state.counters["wall_p50_us"] = wall.p50;
  state.counters["vehicle_updates_per_s"] = enrolled / (p.p50 * 1e-6);
  state.counters["removed"] =
      scene.Controller().StuckCleared() + scene.Controller().FallenRemoved();

  // The raw-Bullet baseline of the physics layer's benchmark with the same cars.
  const Percentiles r =
      Of(bench_support::RawBaselineStepTimes(static_cast<int>(enrolled), kFrames, ThreadCpuMicros));
  state.counters["raw_p50_us"] = r.p50;
  state.counters["ratio_per_car"] = p.p50 / r.p50;
}

BENCHMARK(TrafficFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFrames)
    ->ArgName("cars")
    ->Arg(20)
    ->Arg(100)
    ->Arg(500);

}  // namespace

BENCHMARK_MAIN();
