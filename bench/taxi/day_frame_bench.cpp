// Logic frames of the shipped game scene during the first day: the taxi driving its routes,
// the order loop, the pick-up scene and the payments (doubled: a payment completes after a
// second), the dashboard, the city's tile trackers and the physics step; with traffic:0 the
// scene is built without the traffic, its lights and pedestrians. No renderer.
// Frames are 1/60 s; the day is played from its start until `kFrames` frames have run.
//
// Counters: p50_us and p99_us per frame, orders finished in the measured frames.

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/payment/mini_game.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/taxi/result/level_result.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;
constexpr int kFrames = 6000;

template <class Interface>
class Payment final : public Interface {
 public:
  explicit Payment(int& paid) : paid_(paid) {}
  void PlaceMiniGame(const glm::vec3&, const glm::quat&) override {}
  engine::async::Task<> StartMiniGame(std::int32_t) override {
    ++paid_;
    return engine::async::Delay(1.0, engine::async::TimeKind::Scaled);
  }

 private:
  int& paid_;
};

void DayFrame(benchmark::State& state) {
  const bool traffic = state.range(0) != 0;
  const auto dataDir = std::filesystem::temp_directory_path() / "nf_bench_day";
  std::filesystem::remove_all(dataDir);
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineOptions options;
    options.contentDir = NF_CONTENT_DIR;
    options.dataDir = dataDir;
    engine::Engine engine(options);
    engine.Settings().SetInt("tutorial", 1);
    game::app::RegisterProjectAssets(engine.GetResources());
    engine::di::DiSystem::Attach(engine).ComposeProject(
        {std::make_shared<game::app::ProjectInstaller>(),
         std::make_shared<game::app::SaveSystemInstaller>()});
    int paid = 0;
    engine.Scenes().RegisterScene("NightCityNew", [&paid, traffic](engine::Scene& scene) {
      game::scenes::NightCityComposition composition;
      composition.traffic = traffic;
      composition.paymentMiniGames = false;
      game::scenes::BuildNightCityObjects(scene, composition);
      composition.extra.push_back(
          std::make_shared<engine::di::FunctionInstaller>([&paid](engine::di::Container& c) {
            c.Bind<game::payment::ITerminalGameController>()
                .UseFactory([&paid](engine::di::Container&) {
                  return std::make_shared<Payment<game::payment::ITerminalGameController>>(paid);
                })
                .Shared();
            c.Bind<game::payment::ICaseGameController>()
                .UseFactory([&paid](engine::di::Container&) {
                  return std::make_shared<Payment<game::payment::ICaseGameController>>(paid);
                })
                .Shared();
          }));
      game::scenes::AddNightCityInstallers(scene, composition);
    });
    engine.Scenes().LoadScene("NightCityNew");
    for (int i = 0; i < kWarmUpFrames; ++i) engine.RunFrame(kFrame);
    const int paid0 = paid;
    std::vector<double> times;
    times.reserve(kFrames);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      engine.RunFrame(kFrame);
      times.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
    state.PauseTiming();
    std::sort(times.begin(), times.end());
    state.counters["p50_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["orders"] = paid - paid0;
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dataDir);
}

BENCHMARK(DayFrame)->ArgName("traffic")->Arg(0)->Arg(1)->Iterations(1)->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
