#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "apps/nightfare/options.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int signal) {
  stopSignal = signal;
}

// SIGINT and SIGTERM end the loop; the game then shuts down in order and exits 0.
void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

std::filesystem::path ContentFolder() {
  if (const char* env = std::getenv("NIGHTFARE_CONTENT"); env && *env) return env;
  return NF_CONTENT_DIR;
}

// Keeps wall-clock frames (and endless headless runs) to the target frame rate.
class FramePacer {
 public:
  explicit FramePacer(const engine::Clock& clock) : clock_(&clock) {}
  void Wait() {
    const float target = clock_->TargetFrameDuration();
    const auto frame = std::chrono::duration<float>(target > 0.0f ? target : 1.0f / 60.0f);
    next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    const auto now = std::chrono::steady_clock::now();
    if (next_ < now) next_ = now;  // late: do not try to catch up
    std::this_thread::sleep_until(next_);
  }

 private:
  const engine::Clock* clock_;
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// The scenes of the game, the first registered opened first.
void RegisterScenes(engine::Engine& engine) {
  engine.Scenes().RegisterScene("Splash", [](engine::Scene&) {});
}

// The project container, composed before the first scene.
std::vector<std::shared_ptr<engine::di::Installer>> ProjectInstallers() {
  return {};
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
  engine::log::ParseLevel(options->logLevel, level);
  engine::log::SetLevel(level);
  InstallStopHandlers();

  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  engine::EngineOptions engineOptions;
  engineOptions.headless = options->headless || !hasDisplay;
  engineOptions.clockMode =
      engineOptions.headless ? engine::Clock::Mode::Virtual : engine::Clock::Mode::Wall;
  engineOptions.seed = options->seed;
  engineOptions.dataDir = options->dataDir;
  engineOptions.contentDir = ContentFolder();
  if (options->screenshot || options->autoplay || options->bench) {
    engine::log::Warning("--screenshot, --autoplay and --bench are not available in this build");
  }

  engine::Engine engine(engineOptions);
  int status = 0;
  int frames = 0;
  try {
    auto& di = engine::di::DiSystem::Attach(engine);
    RegisterScenes(engine);
    di.ComposeProject(ProjectInstallers());
    engine.Scenes().LoadScene(engine.Scenes().FirstSceneName());
    engine::log::Info("Night Fare started ({}, {}, seed {})", engine.Device().operatingSystem,
                      engineOptions.headless ? "headless" : "windowed", options->seed);

    // Headless runs of a given length go as fast as they can; everything else is paced.
    const bool paced = !engineOptions.headless || options->frames < 0;
    FramePacer pacer(engine.GetClock());
    while (!stopSignal && !engine.QuitRequested() &&
           (options->frames < 0 || frames < options->frames)) {
      engine.RunFrame();
      ++frames;
      if (paced) pacer.Wait();
    }
  } catch (const std::exception& e) {
    engine::log::Error("Night Fare cannot go on: {}", e.what());
    status = 1;
  }
  if (stopSignal) engine::log::Info("signal {} received", static_cast<int>(stopSignal));
  engine::log::Info("Night Fare stopping after {} frames", frames);
  engine.Shutdown();  // destroy callbacks, then containers disposed (saves written)
  engine::log::Info("Night Fare stopped");
  return status;
}
