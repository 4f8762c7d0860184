#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/nightfare/options.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "game/app/lifecycle/project_installer.h"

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
  engine::EngineOptions engineOptions;
  engineOptions.headless = options->headless || !hasDisplay;
  engineOptions.clockMode =
      engineOptions.headless ? engine::Clock::Mode::Virtual : engine::Clock::Mode::Wall;
  engineOptions.seed = options->seed;
  engineOptions.dataDir = options->dataDir;
  engineOptions.contentDir = ContentFolder(argv[0]);

  engine::Engine engine(engineOptions);
  auto& di = engine::di::DiSystem::Attach(engine);
  // The project container outlives every scene; it is composed before the first one.
  game::app::RegisterProjectAssets(engine.GetResources());
  try {
    di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                       std::make_shared<game::app::SaveSystemInstaller>()});
  } catch (const std::exception& e) {
    engine::log::Error("composition of the project failed: {}", e.what());
    return 1;
  }
  engine.Scenes().RegisterScene("Splash", [](engine::Scene&) {});
  engine.Scenes().LoadScene(engine.Scenes().FirstSceneName());
  engine::log::Info("Night Fare started ({})", engine.Device().operatingSystem);

  int frames = 0;
  while (!stopSignal && !engine.QuitRequested() &&
         (options->frames < 0 || frames < options->frames)) {
    engine.RunFrame();
    ++frames;
  }
  engine::log::Info("Night Fare stopping after {} frames", frames);
  engine.Shutdown();
  return 0;
}
