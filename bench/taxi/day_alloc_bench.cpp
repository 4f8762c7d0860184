// Heap allocations per frame of the shipped game scene during the first day (the same scene as
// day_frame_bench.cpp): a replaced global operator new counts them once the warm-up is over.
// Counters: allocations per frame (mean), frames with any allocation, the most in one frame.

#include <atomic>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <cstdio>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (std::getenv("NF_ALLOC_TRACE")) {  // where they come from, on standard error
      counting = false;
      void* frames[24];
      backtrace_symbols_fd(frames, backtrace(frames, 24), 2);
      std::fputs("----\n", stderr);
      counting = true;
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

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

void DayFrameAllocations(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "nf_bench_day_alloc";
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
    engine.Scenes().RegisterScene("NightCityNew", [&paid](engine::Scene& scene) {
      game::scenes::BuildNightCityObjects(scene);
      game::scenes::NightCityComposition composition;
      composition.paymentMiniGames = false;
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
    long most = 0;
    int allocating = 0;
    long total = 0;
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      allocations = 0;
      counting = true;
      engine.RunFrame(kFrame);
      counting = false;
      const long n = allocations.load();
      total += n;
      most = std::max(most, n);
      if (n > 0) ++allocating;
    }
    state.PauseTiming();
    state.counters["allocs_per_frame"] = static_cast<double>(total) / kFrames;
    state.counters["allocating_frames"] = allocating;
    state.counters["most_in_a_frame"] = static_cast<double>(most);
    state.counters["orders"] = paid - paid0;
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dataDir);
}

BENCHMARK(DayFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
