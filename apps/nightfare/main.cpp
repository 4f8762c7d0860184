#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "apps/nightfare/crash_report.h"
#include "apps/nightfare/day_log.h"
#include "apps/nightfare/desktop.h"
#include "apps/nightfare/input_record.h"
#include "apps/nightfare/options.h"
#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/backend.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/window/window.h"
#include "game/app/boot/scene_load_failure.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/scenes/demo/demo_scenes.h"
#include "game/scenes/registry/scene_registry.h"
#include "game/services/ads/ads_installer.h"
#include "game/services/analytics/analytics_installer.h"
#include "game/services/haptics/haptic_feedback.h"
#include "game/services/haptics/vibration_installer.h"
#include "game/services/remote_config/remote_config_installer.h"
#include "game/ui/ad_overlay/ad_overlay.h"
#include "game/ui/pause/pause_menu.h"
#include "game/ui/resource_widget/resource_widget.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int signal) {
  stopSignal = signal;
}

// SIGINT, SIGTERM and SIGHUP (the terminal closed) end the loop; the game then shuts down in
// order, saving, and exits 0. A closed log pipe must not kill the game before that: SIGPIPE
// is ignored and the failed log write dropped.
void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

// The one line that says why the game cannot start and what to do about it.
std::string CannotStart(const std::string& reason, const std::filesystem::path& dataFolder,
                        const std::filesystem::path& contentFolder) {
  const bool dataFault = reason.find(dataFolder.string()) != std::string::npos;
  const std::string hint =
      dataFault ? "make the data folder " + dataFolder.string() +
                      " writable and free some disk space, or choose another with --data-dir"
                : "check the content in " + contentFolder.string() +
                      " with nightfare-content-check, or reinstall the game";
  return "nightfare: cannot start: " + reason + "; " + hint;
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
  game::scenes::RegisterScenes(engine.Scenes());
  game::scenes::RegisterDemoScenes(engine.Scenes());
}

// The project container, composed before the first scene.
std::vector<std::shared_ptr<engine::di::Installer>> ProjectInstallers() {
  return {std::make_shared<game::app::ProjectInstaller>(),
          std::make_shared<game::app::SaveSystemInstaller>(),
          std::make_shared<game::analytics::IntegrationInstaller>(),
          std::make_shared<game::analytics::AnalyticsInstaller>(),
          std::make_shared<game::analytics::GeolocationInstaller>(),
          std::make_shared<game::haptics::VibrationInstaller>(),
          std::make_shared<game::remote_config::AppVersionSettingsInstaller>(),
          std::make_shared<game::remote_config::RemoteConfigInstaller>(),
          std::make_shared<game::remote_config::AppVersionComparerInstaller>(),
          std::make_shared<game::ui::ResourceWidgetInstaller>(),
          std::make_shared<game::ui::AdOverlayInstaller>(),
          std::make_shared<game::ads::AdsInstaller>()};
}

// The log file in the data folder, the crash report beside it, and word of the last run's
// crash. The log's place is told on a terminal (or with --log-level info and up).
void StartLogFile(const std::filesystem::path& dataFolder, engine::log::Level consoleLevel) {
  const auto logFile = nightfare::LogFilePath(dataFolder);
  std::string error;
  constexpr std::size_t kLogBytes = 4u << 20;
  if (!engine::log::OpenFile(logFile, std::min(consoleLevel, engine::log::Level::Info), kLogBytes,
                             3, error)) {
    engine::log::Warning("No log file ({})", error);
  } else if (::isatty(STDERR_FILENO) || consoleLevel <= engine::log::Level::Info) {
    std::fprintf(stderr, "nightfare: log file %s\n", logFile.c_str());
  }
  engine::log::Info("Night Fare {}", nightfare::VersionText());
  if (const auto last = nightfare::CrashReport::TakeLast(dataFolder)) {
    engine::log::Warning("The last run crashed; its report is {}", last->string());
    if (consoleLevel > engine::log::Level::Warning) {
      std::fprintf(stderr, "nightfare: the last run crashed; its report is %s\n", last->c_str());
    }
  }
  nightfare::CrashReport::Install(dataFolder, nightfare::VersionText());
}

// Frame times of a --bench run, reported at exit.
void ReportFrameTimes(std::vector<double> ms, const std::string& renderer, glm::ivec2 size,
                      const std::string& stats) {
  if (ms.size() > 10) ms.erase(ms.begin(), ms.begin() + 10);  // warm-up frames
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  std::printf("frame time (%s, %dx%d, %zu frames): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
              renderer.c_str(), size.x, size.y, ms.size(), at(0.5), at(0.99), ms.back());
  if (!stats.empty()) std::printf("last frame: %s\n", stats.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  InstallSignalHandlers();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = nightfare::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "nightfare: %s\n%s", error.c_str(), nightfare::Usage());
    return 2;
  }
  if (options->help) {
    std::fputs(nightfare::Usage(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("Night Fare %s\n", nightfare::VersionText().c_str());
    return 0;
  }
  engine::log::Level level{};
  engine::log::ParseLevel(options->logLevel, level);
  engine::log::SetLevel(level);
  // A replay runs with the recorded seed, length and screen size.
  std::optional<nightfare::Recording> recording;
  if (options->replay) {
    recording = nightfare::ReadRecording(*options->replay, error);
    if (!recording) {
      std::fprintf(stderr, "nightfare: %s\n", error.c_str());
      return 2;
    }
    options->seed = recording->header.seed;
    options->days = recording->header.days;
    options->frames = recording->header.frames;
    options->width = recording->header.width;
    options->height = recording->header.height;
  }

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
  // A run of a given length steps virtual time frame by frame, so its pictures and figures
  // are the same on every run.
  engineOptions.clockMode = engineOptions.headless || options->frames >= 0
                                ? engine::Clock::Mode::Virtual
                                : engine::Clock::Mode::Wall;
  engineOptions.seed = options->seed;
  engineOptions.dataDir = options->dataDir;
  engineOptions.contentDir = nightfare::FindContentFolder();

  engine::Engine engine(engineOptions);
  StartLogFile(engine.Data().Path(), level);
  std::unique_ptr<engine::render::RenderBackend> backend;
  if (window) {
    backend = std::make_unique<engine::render::GlBackend>(
        [w = window.get()] { return w->DrawableSize(); });
  } else {
    backend =
        std::make_unique<engine::render::NullBackend>(glm::ivec2(options->width, options->height));
  }
  auto& renderer = engine::render::RenderSystem::Attach(engine, std::move(backend));
  if (window) {
    auto& display = engine.Service<game::ui::DisplayControl>();
    display.fullscreen = [w = window.get()] { return w->Fullscreen(); };
    display.setFullscreen = [w = window.get()](bool on) { w->SetFullscreen(on); };
  }
  // Pointer, touch and keys from the window; the interface drawn over the cameras; pointer
  // presses that the interface leaves reach the world's colliders.
  engine::input::SdlInput sdlInput(engine::input::Input::Of(engine));
  if (window) window->onEvent.Add([&sdlInput](const SDL_Event& e) { sdlInput.HandleEvent(e); });
  engine::ui::UiOverlay::Attach(engine);
  engine::input::ConnectWorldPointer(engine);
  bool screenshotFailed = false;
  bool screenshotRequested = false;
  auto requestScreenshot = [&] {
    screenshotRequested = true;
    renderer.RequestScreenshot(
        *options->screenshot, [&](const std::optional<std::string>& e) { screenshotFailed = !!e; });
  };
  std::vector<double> frameTimes;
  int frames = 0;
  auto& input = engine::input::Input::Of(engine);
  input.SetScreenSize({options->width, options->height});
  // The bot plays through the same input as the window; a recording takes every event.
  std::unique_ptr<game::autoplay::AutoplayBot> bot;
  if (options->autoplay) bot = std::make_unique<game::autoplay::AutoplayBot>(engine);
  std::unique_ptr<nightfare::InputRecorder> recorder;
  std::unique_ptr<nightfare::InputReplayer> replayer;
  nightfare::DayLog days(engine);
  const bool tellDays = options->autoplay || options->days > 0 || options->replay;
  days.onDay.Add([&](const nightfare::DayRow& d) {
    if (!tellDays) return;
    if (::isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);
    std::printf(
        "day %d: config %s, orders %d, earned %d, penalty %d, net %d, collisions %d, "
        "simulated %.1f s, wall %.2f s\n",
        d.day, d.configId.c_str(), d.orders, d.earned, d.penalty, d.net, d.collisions,
        d.simulatedSeconds, d.wallSeconds);
    std::fflush(stdout);
  });
  // Pictures of the first day's steps, each once, when the step has settled.
  struct Shot {
    std::uint64_t frame;
    std::string name;
  };
  std::vector<Shot> shots;
  std::vector<std::string> shotsTaken;
  if (bot && options->shots) {
    std::filesystem::create_directories(*options->shots);
    bot->onPhase.Add([&](game::autoplay::Phase phase) {
      using game::autoplay::Phase;
      int delay = -1;
      switch (phase) {
        case Phase::Ringing:
          delay = 20;
          break;
        case Phase::Cutscene:
          delay = 70;
          break;
        case Phase::Terminal:  // while the fare is typed
          delay = 18;
          break;
        case Phase::Suitcase:  // a note on its way to the tray
          delay = 100;
          break;
        case Phase::Victory:
          delay = 50;
          break;
        default:
          break;
      }
      const std::string name = game::autoplay::PhaseName(phase);
      if (delay < 0 || std::find(shotsTaken.begin(), shotsTaken.end(), name) != shotsTaken.end())
        return;
      shotsTaken.push_back(name);
      shots.push_back(
          {static_cast<std::uint64_t>(frames) + static_cast<std::uint64_t>(delay), name});
    });
  }
  int status = 0;
  std::string cannotStart;  // printed last, after the shutdown's own messages
  try {
    engine::async::Scheduler::Attach(engine);
    engine::tween::TweenManager::Attach(engine);
    if (engineOptions.headless) {
      game::haptics::HapticFeedback::SetBackend(std::make_shared<game::haptics::HapticLog>());
    } else {
      game::haptics::HapticFeedback::SetBackend(
          std::make_shared<game::haptics::ControllerRumble>());
    }
    auto& di = engine::di::DiSystem::Attach(engine);
    RegisterScenes(engine);
    game::app::RegisterProjectAssets(engine.GetResources());
    di.ComposeProject(ProjectInstallers());
    const std::string firstScene = options->scene.value_or(engine.Scenes().FirstSceneName());
    if (!engine.Scenes().HasScene(firstScene)) {
      const bool listing = firstScene == "list";
      std::FILE* out = listing ? stdout : stderr;
      if (!listing) std::fprintf(out, "nightfare: no scene named %s\n", firstScene.c_str());
      std::fprintf(out, "The example scenes (--scene NAME):\n");
      for (const auto& demo : game::scenes::DemoScenes())
        std::fprintf(out, "  %-22s %s\n", demo.name, demo.about);
      return listing ? 0 : 2;
    }
    if (options->record) {
      nightfare::RecordingHeader header;
      header.seed = options->seed;
      header.days = options->days;
      header.frames = options->frames;
      header.width = options->width;
      header.height = options->height;
      header.autoplay = options->autoplay;
      recorder = std::make_unique<nightfare::InputRecorder>(input, *options->record, header);
    }
    if (recording) replayer = std::make_unique<nightfare::InputReplayer>(input, *recording);
    engine.Scenes().LoadScene(firstScene);
    engine::log::Info("Night Fare started ({}, {}, seed {})", engine.Device().operatingSystem,
                      engineOptions.headless ? "headless" : "windowed", options->seed);

    // Headless runs of a given length and benchmarks go as fast as they can; everything
    // else is paced.
    // The bot and replays play headless as fast as the machine goes.
    const bool fast = engineOptions.headless && (options->autoplay || options->replay);
    const bool paced = (!engineOptions.headless || options->frames < 0) && !options->bench && !fast;
    FramePacer pacer(engine.GetClock());
    const bool progress = ::isatty(STDERR_FILENO) && tellDays;
    while (!stopSignal && !engine.QuitRequested() &&
           (options->frames < 0 || frames < options->frames)) {
      const auto start = std::chrono::steady_clock::now();
      if (window) window->PumpEvents(engine);
      if (options->screenshot && frames + 1 == options->frames) requestScreenshot();
      for (const Shot& shot : shots) {
        if (shot.frame == static_cast<std::uint64_t>(frames)) {
          renderer.RequestScreenshot((*options->shots / (shot.name + ".png")).string(),
                                     [](const std::optional<std::string>&) {});
        }
      }
      engine.RunFrame();
      if (window) window->Present();  // timed too: drawing may finish only when it presents
      if (options->bench) {
        frameTimes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
      }
      ++frames;
      days.AfterFrame();
      if (bot) bot->Step();
      if (progress && frames % 120 == 0) {
        std::fprintf(stderr, "\r\033[Knightfare: day %d%s, %.0f s simulated",
                     days.DaysClaimed() + 1,
                     options->days > 0 ? (" of " + std::to_string(options->days)).c_str() : "",
                     engine.GetClock().UnscaledTimeAsDouble());
      }
      if (options->days > 0 && days.Attached() && days.DaysClaimed() >= options->days) break;
      if (paced) pacer.Wait();
    }
    if (const auto* failure = game::app::SceneLoadFailure::Find(engine)) {
      cannotStart = CannotStart(failure->reason, engine.Data().Path(), engineOptions.contentDir);
      status = 1;
    } else if (options->screenshot && !screenshotRequested) {
      // Stopped early, no frame count or zero frames: draw one more frame for the picture.
      requestScreenshot();
      engine.RunFrame();
    }
  } catch (const std::exception& e) {
    if (frames == 0) {
      cannotStart = CannotStart(e.what(), engine.Data().Path(), engineOptions.contentDir);
    } else {
      engine::log::Error("Night Fare cannot go on: {}", e.what());
    }
    status = 1;
  }
  if (stopSignal) engine::log::Info("signal {} received", static_cast<int>(stopSignal));
  engine::log::Info("Night Fare stopping after {} frames", frames);
  if (::isatty(STDERR_FILENO) && tellDays) std::fputs("\r\033[K", stderr);
  if (options->bench) {
    ReportFrameTimes(frameTimes, renderer.Backend().Name(), renderer.World().ScreenSize(),
                     renderer.Backend().FrameStats());
    double wall = 0.0;
    for (double ms : frameTimes) wall += ms / 1000.0;
    const double simulated = engine.GetClock().UnscaledTimeAsDouble();
    if (wall > 0.0) {
      std::printf("simulation: %.1f s simulated in %.2f s of frames: %.1fx real time\n", simulated,
                  wall, simulated / wall);
    }
  }
  if (options->autoplay || options->record || options->replay) {
    std::string digestText;
    const std::uint64_t digest = days.Digest(digestText);
    std::printf("state digest: %016llx (%s)\n", static_cast<unsigned long long>(digest),
                digestText.c_str());
  }
  if (bot) {
    std::printf("autoplay: %zu days, %d card payments, %d cash payments, %lld gestures\n",
                days.Days().size(), bot->Terminals(), bot->Suitcases(),
                static_cast<long long>(bot->Gestures()));
  }
  if (options->report)
    std::printf("report: %s\n", nightfare::WriteReport(*options->report, days.Days()).c_str());
  std::fflush(stdout);
  days.Detach();
  bot.reset();
  recorder.reset();
  replayer.reset();
  engine.Shutdown();  // destroy callbacks, then containers disposed (saves written)
  game::haptics::HapticFeedback::SetBackend(nullptr);
  window.reset();
  engine::log::Info("Night Fare stopped");
  engine::log::CloseFile();
  if (!cannotStart.empty()) std::fprintf(stderr, "%s\n", cannotStart.c_str());
  if (status == 0 && screenshotFailed) status = 1;
  return status;
}
