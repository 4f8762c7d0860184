/*
 * Times single frames of the city demo scene, once with a null renderer and once drawn with OpenGL
 * in a window. Both benchmarks attach a render backend to a fresh engine, load the scene and run
 * ten untimed frames before measuring. Each timed frame is stored on its own, so the report can
 * give the median and 99th percentile rather than just the library's average.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/window/window.h"
#include "game/scenes/demo/demo_city.h"

namespace {

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.contentDir = NF_CONTENT_DIR;
  o.dataDir = std::filesystem::temp_directory_path() / "nightfare-render-bench";
  return o;
}

// Median and 99th percentile of per-frame times, as counters.
void Report(benchmark::State& state, std::vector<double> ms) {
  // With no samples, size() - 1 would wrap around and the index below would be out of range.
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  // Picks a sorted sample by position without interpolating: of 300 frames, the median is index
  // 150 and the 99th percentile index 297.
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
}

// The frame without drawing: game logic, the look's components and the gathering, culling and
// sorting of what the camera sees (the null renderer).
void BM_CityFrameHeadless(benchmark::State& state) {
  engine::Engine engine(Options());
  engine::render::RenderSystem::Attach(
      engine, std::make_unique<engine::render::NullBackend>(glm::ivec2(1280, 720)));
  engine.Scenes().RegisterScene(game::scenes::kCityLookDemoScene, game::scenes::BuildCityLookDemo);
  engine.Scenes().LoadScene(game::scenes::kCityLookDemoScene);
  engine.RunFrames(10);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  Report(state, std::move(ms));
}
BENCHMARK(BM_CityFrameHeadless)->Unit(benchmark::kMillisecond);

// The whole frame in a 1280 x 720 window: update, draw with OpenGL and present.
void BM_CityFrameWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
    return;
  }
  engine::WindowOptions wo;
  // With vsync on, Present could wait for the display, and the times would show its refresh
  // interval.
  wo.vsync = false;
  std::string error;
  auto window = engine::Window::Create(wo, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    // The inner block destroys the engine before the window, whose pointer the backend's size
    // callback holds.
    engine::Engine engine(Options());
    engine::render::RenderSystem::Attach(engine,
                                         std::make_unique<engine::render::GlBackend>(
                                             [w = window.get()] { return w->DrawableSize(); }));
    engine.Scenes().RegisterScene(game::scenes::kCityLookDemoScene,
                                  game::scenes::BuildCityLookDemo);
    engine.Scenes().LoadScene(game::scenes::kCityLookDemoScene);
    for (int i = 0; i < 10; ++i) {
      engine.RunFrame();
      window->Present();
    }
    std::vector<double> ms;
    double presentTotal = 0.0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      window->PumpEvents(engine);
      engine.RunFrame();
      // Splits the frame: event handling and RunFrame lie before this point, Present after it.
      const auto drawn = std::chrono::steady_clock::now();
      window->Present();
      const auto end = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      presentTotal += std::chrono::duration<double, std::milli>(end - drawn).count();
    }
    // Share of the frame spent showing it (the software renderer draws then, too).
    state.counters["present_ms"] = presentTotal / static_cast<double>(ms.size());
    // Comes after the mean above, because the move takes the samples that ms.size() counts.
    Report(state, std::move(ms));
  }
}
// A fixed 300 frames leaves two samples above the reported 99th percentile.
BENCHMARK(BM_CityFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

// Supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
