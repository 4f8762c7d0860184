#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/nightfare/options.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/render/backend.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/window/frame_pacer.h"
#include "engine/window/window.h"
#include "game/scenes/look/demo_city.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int) {
  stopSignal = 1;
}

std::filesystem::path ContentFolder(const char* argv0) {
  // Next to the executable's source tree in a build, or as configured at build time.
  if (const char* env = std::getenv("NIGHTFARE_CONTENT"); env && *env) return env;
  (void)argv0;
  return NF_CONTENT_DIR;
}

// Frame times of a --bench run, reported at exit.
void ReportFrameTimes(std::vector<double> ms, const std::string& renderer, glm::ivec2 size) {
  if (ms.size() > 10) ms.erase(ms.begin(), ms.begin() + 10);  // warm-up frames
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  std::printf("frame time (%s, %dx%d, %zu frames): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
              renderer.c_str(), size.x, size.y, ms.size(), at(0.5), at(0.99), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = nightfare::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "nightfare: %s\n%s", error.c_str(), nightfare::Usage());
    return 2;
  }
  if (options->help) {
    std::fputs(nightfare::Usage(), stdout);
    return 0;
  }
  engine::log::Level level{};
  if (!engine::log::ParseLevel(options->logLevel, level)) {
    std::fprintf(stderr, "nightfare: bad log level: %s\n%s", options->logLevel.c_str(),
                 nightfare::Usage());
    return 2;
  }
  engine::log::SetLevel(level);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  std::unique_ptr<engine::Window> window;
  if (!options->headless && hasDisplay) {
    engine::WindowOptions windowOptions;
    windowOptions.width = options->width;
    windowOptions.height = options->height;
    windowOptions.fullscreen = !options->windowed;
    windowOptions.vsync = !options->bench;
    std::string windowError;
    window = engine::Window::Create(windowOptions, windowError);
    if (!window) engine::log::Error("No window ({}); running headless", windowError);
  }
  engine::EngineOptions engineOptions;
  engineOptions.headless = !window;
  engineOptions.clockMode =
      engineOptions.headless ? engine::Clock::Mode::Virtual : engine::Clock::Mode::Wall;
  engineOptions.seed = options->seed;
  engineOptions.dataDir = options->dataDir;
  engineOptions.contentDir = ContentFolder(argv[0]);

  engine::Engine engine(engineOptions);
  engine::di::DiSystem::Attach(engine);
  std::unique_ptr<engine::render::RenderBackend> backend;
  if (window) {
    backend = std::make_unique<engine::render::GlBackend>(
        [w = window.get()] { return w->DrawableSize(); });
  } else {
    backend =
        std::make_unique<engine::render::NullBackend>(glm::ivec2(options->width, options->height));
  }
  auto& renderer = engine::render::RenderSystem::Attach(engine, std::move(backend));
  engine.Scenes().RegisterScene("Splash", [](engine::Scene&) {});
  engine.Scenes().RegisterScene(game::scenes::kCityLookDemoScene, game::scenes::BuildCityLookDemo);
  const std::string firstScene = options->scene.value_or(engine.Scenes().FirstSceneName());
  if (!engine.Scenes().HasScene(firstScene)) {
    std::fprintf(stderr, "nightfare: no scene named %s\n", firstScene.c_str());
    return 2;
  }
  engine.Scenes().LoadScene(firstScene);
  engine::log::Info("Night Fare started ({})", engine.Device().operatingSystem);

  bool screenshotFailed = false;
  auto requestScreenshot = [&] {
    renderer.RequestScreenshot(
        *options->screenshot, [&](const std::optional<std::string>& e) { screenshotFailed = !!e; });
  };
  engine::FramePacer pacer;
  std::vector<double> frameTimes;
  int frames = 0;
  while (!stopSignal && !engine.QuitRequested() &&
         (options->frames < 0 || frames < options->frames)) {
    const auto start = std::chrono::steady_clock::now();
    if (window) window->PumpEvents(engine);
    if (options->screenshot && frames + 1 == options->frames) requestScreenshot();
    engine.RunFrame();
    if (window) window->Present();
    ++frames;
    if (options->bench) {
      frameTimes.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    } else if (window) {
      pacer.Wait(engine.GetClock().TargetFrameRate());
    }
  }
  if (options->screenshot && (options->frames < 0 || frames < options->frames)) {
    // Stopped early or without a frame count: draw one more frame for the picture.
    requestScreenshot();
    engine.RunFrame();
  }
  engine::log::Info("Night Fare stopping after {} frames", frames);
  if (options->bench)
    ReportFrameTimes(frameTimes, renderer.Backend().Name(), renderer.World().ScreenSize());
  engine.Shutdown();
  window.reset();
  return screenshotFailed ? 1 : 0;
}
