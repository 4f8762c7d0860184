// Whole frames of the shipped city with 20 and 100 traffic cars roaming random routes: agent
// navigation, wheeled vehicles, a forward probe per car and frame, tile trackers, and the
// physics step. Each frame lasts one fixed step (0.02 s), so every measured frame holds
// exactly one physics step and compares with the physics layer's raw-Bullet baseline step
// of the same number of cars, run here too.
//
// Counters: p50_us and p99_us per frame, p50_us_per_car, arrivals per simulated minute.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/step_timing.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"
#include "game/vehicles/car/car_obstacle.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/component_caster.h"
#include "tests/game/scenes/cars/traffic_harness.h"

namespace {

using bench_support::Of;
using bench_support::Percentiles;
using game::scenes::testing::TrafficHarness;

constexpr float kFrame = 0.02f;
constexpr int kWarmUpFrames = 300;
constexpr int kFrames = 1000;

// The traffic's speed control: cruise, slowing with the distance of a car ahead and
// stopping short of it.
class ProbeDriver : public engine::Component {
 public:
  game::vehicles::CarView* car = nullptr;
  game::vehicles::ComponentCaster* probe = nullptr;
  float cruise = 30.0f;

 protected:
  void Update() override {
    if (!car->IsEngineCarStarted()) return;
    engine::physics::Collider* hit = nullptr;
    float distance = 0.0f;
    float speed = cruise;
    if (probe->TryCast(hit, distance)) {
      auto* obstacle = hit->Object().AttachedInParent<game::vehicles::ICarObstacle>();
      if (obstacle != nullptr && obstacle->ShouldHandleSpeed(car->GetTransform())) {
        speed = distance <= obstacle->FullStoppingDistance()
                    ? 0.0f
                    : cruise * std::clamp(distance / probe->CastDistance(), 0.0f, 1.0f);
      }
    }
    car->ChangeActiveSpeed(speed);
  }
};

void Traffic(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  TrafficHarness harness(7);
  harness.AddCars(cars, 20.0f, 40.0f);
  for (auto& car : harness.Cars()) {
    auto& driver = car->built.root->AddComponent<ProbeDriver>();
    driver.car = car->view;
    driver.probe = car->built.body->Attached<game::vehicles::ComponentCaster>();
    driver.cruise = car->view->maxSpeed;
  }
  engine::Engine& engine = harness.GetEngine();
  for (int i = 0; i < kWarmUpFrames; ++i) engine.RunFrame(kFrame);
  int arrivals0 = 0;
  for (auto& car : harness.Cars()) arrivals0 += car->arrivals;

  std::vector<double> times;
  times.reserve(kFrames);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(kFrame);
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  int arrivals = -arrivals0;
  double speed = 0.0;
  for (auto& car : harness.Cars()) {
    arrivals += car->arrivals;
    speed += glm::length(car->built.root->Attached<engine::physics::RigidBody>()->Velocity());
  }
  state.counters["mean_speed_kmh"] = speed / static_cast<double>(harness.Cars().size()) * 3.6;
  const Percentiles p = Of(times);
  // Per-car figures count the cars the city had room for, which may be fewer than asked.
  const int built = static_cast<int>(harness.Cars().size());
  state.counters["cars"] = built;
  state.counters["p50_us"] = p.p50;
  state.counters["p99_us"] = p.p99;
  state.counters["p50_us_per_car"] = built > 0 ? p.p50 / built : 0.0;
  state.counters["arrivals_per_min"] =
      arrivals / (static_cast<double>(times.size()) * kFrame / 60.0);

  // The raw-Bullet baseline step of the physics layer's benchmark, same number of cars.
  const Percentiles r =
      Of(bench_support::RawBaselineStepTimes(built, kFrames, bench_support::WallMicros));
  state.counters["raw_p50_us"] = r.p50;
  state.counters["ratio_p50"] = p.p50 / r.p50;
}

BENCHMARK(Traffic)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFrames)
    ->ArgName("cars")
    ->Arg(20)
    ->Arg(100);

}  // namespace

BENCHMARK_MAIN();
