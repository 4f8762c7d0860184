#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Where the page sees that the run ended.
EM_JS(void, SetExitStatus, (int status), { Module.nightfareExitStatus = status; });
#endif

#include "apps/nightfare/crash_report.h"
#include "apps/nightfare/day_log.h"
#include "apps/nightfare/desktop.h"
#include "apps/nightfare/input_record.h"
#include "apps/nightfare/options.h"
#include "engine/async/scheduler.h"
#include "engine/core/browser_storage.h"
#include "engine/core/log.h"
#include "engine/core/terminate.h"
#include "engine/debug_draw/debug_draw.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/backend.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/render_world.h"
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
#ifndef __EMSCRIPTEN__  // the browser's console is the page's log; its storage keeps saves only
  const auto logFile = nightfare::LogFilePath(dataFolder);
  std::string error;
  constexpr std::size_t kLogBytes = 4u << 20;
  if (!engine::log::OpenFile(logFile, std::min(consoleLevel, engine::log::Level::Info), kLogBytes,
                             3, error)) {
    engine::log::Warning("No log file ({})", error);
  } else if (::isatty(STDERR_FILENO) || consoleLevel <= engine::log::Level::Info) {
    std::fprintf(stderr, "nightfare: log file %s\n", logFile.c_str());
  }
#endif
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

// One run of the game, from the window to the orderly end. The desktop loop calls Frame until
// it says stop; the browser calls it once per animation frame.
class GameRun {
 public:
  GameRun(nightfare::Options options, std::optional<nightfare::Recording> recording,
          engine::log::Level level)
      : options_(std::move(options)), recording_(std::move(recording)), level_(level) {}

  // Opens the window, composes the project and loads the first scene. An exit status when the
  // run is over before its first frame.
  std::optional<int> Start();
  // One frame; false once the run is to end (then call Finish).
  bool Frame();
  // Desktop runs in a window or of no set length keep to the target frame rate.
  bool Paced() const { return paced_; }
  void Pace() { pacer_->Wait(); }
  // Ends the run in order (saves written) and gives the exit status.
  int Finish();
  // Writes the settings now (a browser tab that is closed never reaches Finish).
  void SaveSettings() {
    if (engine_) engine_->Settings().Save();
  }
  // Writes the settings when they changed, at most once a second: a page can be reloaded at
  // any moment, and the browser's storage is only written after a file is.
  void SaveChangedSettings(double nowSeconds) {
    if (!engine_ || nowSeconds < nextSettingsSave_) return;
    const engine::SettingsStore& settings = engine_->Settings();
    if (settings.Revision() == savedSettings_) return;
    nextSettingsSave_ = nowSeconds + 1.0;
    if (settings.Save()) savedSettings_ = settings.Revision();
  }

 private:
  void StartPresenting();
  void StopPresenting();
  void RequestScreenshot();
  void NoteShot(game::autoplay::Phase phase);
  // A picture named `step` (once a day) `delay` frames from now.
  void NoteShot(const std::string& step, int delay);

  struct Shot {
    std::uint64_t frame;
    std::string name;
  };

  nightfare::Options options_;
  std::uint64_t savedSettings_ = 0;
  double nextSettingsSave_ = 0.0;
  std::optional<nightfare::Recording> recording_;
  engine::log::Level level_;
  std::unique_ptr<engine::Window> window_;
  // Shows the frames from the renderer's present thread (outlives the renderer).
  std::unique_ptr<engine::Window::SharedContext> presentContext_;
  engine::render::GlBackend* gl_ = nullptr;
  engine::EngineOptions engineOptions_;
  std::unique_ptr<engine::Engine> engine_;
  engine::render::RenderSystem* renderer_ = nullptr;
  std::unique_ptr<engine::input::SdlInput> sdlInput_;
  bool screenshotFailed_ = false;
  bool screenshotRequested_ = false;
  std::vector<double> frameTimes_;
  int frames_ = 0;
  engine::input::Input* input_ = nullptr;
  // The bot plays through the same input as the window; a recording takes every event.
  std::unique_ptr<game::autoplay::AutoplayBot> bot_;
  std::unique_ptr<nightfare::InputRecorder> recorder_;
  std::unique_ptr<nightfare::InputReplayer> replayer_;
  std::unique_ptr<nightfare::DayLog> days_;
  bool tellDays_ = false;
  // Pictures of each day's steps, each once a day, when the step has settled.
  std::vector<Shot> shots_;
  std::vector<std::string> shotsTaken_;
  int collisionsSeen_ = 0;
  bool savesTold_ = false;
  int status_ = 0;
  std::string cannotStart_;  // printed last, after the shutdown's own messages
  bool paced_ = false;
  bool progress_ = false;
  std::unique_ptr<FramePacer> pacer_;
};

std::optional<int> GameRun::Start() {
#ifdef __EMSCRIPTEN__
  const bool hasDisplay = true;  // the page's canvas
#else
  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#endif
  if (!options_.headless && hasDisplay) {
    engine::WindowOptions windowOptions;
    windowOptions.width = options_.width;
    windowOptions.height = options_.height;
    windowOptions.fullscreen = !options_.windowed;
    windowOptions.vsync = !options_.bench;
    std::string windowError;
    window_ = engine::Window::Create(windowOptions, windowError);
    if (!window_) engine::log::Error("No window ({}); running headless", windowError);
  }
  engineOptions_.headless = !window_;
  // A run of a given length steps virtual time frame by frame, so its pictures and figures
  // are the same on every run.
  engineOptions_.clockMode = engineOptions_.headless || options_.frames >= 0
                                 ? engine::Clock::Mode::Virtual
                                 : engine::Clock::Mode::Wall;
  engineOptions_.seed = options_.seed;
  engineOptions_.dataDir = options_.dataDir;
  engineOptions_.contentDir = nightfare::FindContentFolder();

  engine_ = std::make_unique<engine::Engine>(engineOptions_);
  engine::Engine& engine = *engine_;
  StartLogFile(engine.Data().Path(), level_);
  // A headless run that takes no pictures builds no frames: nobody would see them.
  if (window_ || options_.screenshot || options_.shots) {
    std::unique_ptr<engine::render::RenderBackend> backend;
    if (window_) {
      auto gl = std::make_unique<engine::render::GlBackend>(
          [w = window_.get()] { return w->DrawableSize(); });
      gl_ = gl.get();
      backend = std::move(gl);
    } else {
      backend = std::make_unique<engine::render::NullBackend>(
          glm::ivec2(options_.width, options_.height));
    }
    renderer_ = &engine::render::RenderSystem::Attach(engine, std::move(backend));
    if (window_) StartPresenting();
  } else {
    engine::render::RenderWorld::Of(engine).SetScreenSize({options_.width, options_.height});
    engine.SetFramesSeen(false);
  }
  if (window_) {
    auto& display = engine.Service<game::ui::DisplayControl>();
    display.fullscreen = [w = window_.get()] { return w->Fullscreen(); };
    display.setFullscreen = [w = window_.get()](bool on) { w->SetFullscreen(on); };
  }
  // Pointer, touch and keys from the window; the interface drawn over the cameras; pointer
  // presses that the interface leaves reach the world's colliders.
  sdlInput_ = std::make_unique<engine::input::SdlInput>(engine::input::Input::Of(engine));
  if (window_) {
    window_->onEvent.Add([in = sdlInput_.get()](const SDL_Event& e) { in->HandleEvent(e); });
  }
  engine::ui::UiOverlay::Attach(engine);
  engine::input::ConnectWorldPointer(engine);
  input_ = &engine::input::Input::Of(engine);
  input_->SetScreenSize({options_.width, options_.height});
  if (options_.autoplay) bot_ = std::make_unique<game::autoplay::AutoplayBot>(engine);
  days_ = std::make_unique<nightfare::DayLog>(engine);
  tellDays_ = options_.autoplay || options_.days > 0 || options_.replay;
  days_->onDay.Add([this](const nightfare::DayRow& d) {
    if (!tellDays_) return;
    if (::isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);
    std::printf(
        "day %d: config %s, orders %d, earned %d, penalty %d, net %d, collisions %d, "
        "simulated %.1f s, wall %.2f s\n",
        d.day, d.configId.c_str(), d.orders, d.earned, d.penalty, d.net, d.collisions,
        d.simulatedSeconds, d.wallSeconds);
    std::fflush(stdout);
  });
  if (bot_ && options_.shots) {
    std::filesystem::create_directories(*options_.shots);
    bot_->onPhase.Add([this](game::autoplay::Phase phase) { NoteShot(phase); });
  }
  try {
    engine::async::Scheduler::Attach(engine);
    engine::tween::TweenManager::Attach(engine);
    if (engineOptions_.headless) {
      game::haptics::HapticFeedback::SetBackend(std::make_shared<game::haptics::HapticLog>());
    } else {
      game::haptics::HapticFeedback::SetBackend(
          std::make_shared<game::haptics::ControllerRumble>());
    }
    auto& di = engine::di::DiSystem::Attach(engine);
    RegisterScenes(engine);
    game::app::RegisterProjectAssets(engine.GetResources());
    di.ComposeProject(ProjectInstallers());
    const std::string firstScene = options_.scene.value_or(engine.Scenes().FirstSceneName());
    if (!engine.Scenes().HasScene(firstScene)) {
      const bool listing = firstScene == "list";
      std::FILE* out = listing ? stdout : stderr;
      if (!listing) std::fprintf(out, "nightfare: no scene named %s\n", firstScene.c_str());
      std::fprintf(out, "The example scenes (--scene NAME):\n");
      for (const auto& demo : game::scenes::DemoScenes())
        std::fprintf(out, "  %-22s %s\n", demo.name, demo.about);
      return listing ? 0 : 2;
    }
    if (options_.record) {
      nightfare::RecordingHeader header;
      header.seed = options_.seed;
      header.days = options_.days;
      header.frames = options_.frames;
      header.width = options_.width;
      header.height = options_.height;
      header.autoplay = options_.autoplay;
      recorder_ = std::make_unique<nightfare::InputRecorder>(*input_, *options_.record, header);
    }
    if (recording_) replayer_ = std::make_unique<nightfare::InputReplayer>(*input_, *recording_);
    // Debug lines (routes, lane paths, probes) are a developer's aid: only the example scenes
    // show them, and the game with --debug-lines.
    if (!options_.scene && !options_.debugLines) {
      engine::debug::DebugDraw::Of(engine).SetEnabled(false);
    }
    engine.Scenes().LoadScene(firstScene);
    engine::log::Info("Night Fare started ({}, {}, seed {})", engine.Device().operatingSystem,
                      engineOptions_.headless ? "headless" : "windowed", options_.seed);
  } catch (const std::exception& e) {
    cannotStart_ = CannotStart(e.what(), engine.Data().Path(), engineOptions_.contentDir);
    status_ = 1;
    return std::nullopt;  // Finish ends the run in order
  }
  // Headless runs of a given length and benchmarks go as fast as they can; everything
  // else is paced.
  // The bot and replays play headless as fast as the machine goes.
  const bool fast = engineOptions_.headless && (options_.autoplay || options_.replay);
  paced_ = (!engineOptions_.headless || options_.frames < 0) && !options_.bench && !fast;
  pacer_ = std::make_unique<FramePacer>(engine.GetClock());
  progress_ = ::isatty(STDERR_FILENO) && tellDays_;
  return std::nullopt;
}

void GameRun::RequestScreenshot() {
  screenshotRequested_ = true;
  renderer_->RequestScreenshot(*options_.screenshot, [this](const std::optional<std::string>& e) {
    screenshotFailed_ = !!e;
  });
}

void GameRun::NoteShot(game::autoplay::Phase phase) {
  using game::autoplay::Phase;
  int delay = -1;
  switch (phase) {
    case Phase::Ringing:
      delay = 20;
      break;
    case Phase::Lesson:  // shown in full: the game waits for the touch, the bot reads first
      delay = 30;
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
  if (delay >= 0) NoteShot(game::autoplay::PhaseName(phase), delay);
}

void GameRun::NoteShot(const std::string& step, int delay) {
  // The first day's pictures are named for their step; later days' get the day in front.
  const int day = days_->DaysClaimed() + 1;
  const std::string name = (day > 1 ? "day" + std::to_string(day) + "-" : std::string()) + step;
  if (std::find(shotsTaken_.begin(), shotsTaken_.end(), name) != shotsTaken_.end()) return;
  shotsTaken_.push_back(name);
  shots_.push_back({static_cast<std::uint64_t>(frames_) + static_cast<std::uint64_t>(delay), name});
}

// Frames are shown from the renderer's present thread, so the next frame's drawing is issued
// while the renderer's threads still draw this one; NIGHTFARE_PRESENT_THREAD=0, or no second
// context, shows them from this thread once the next frame has updated.
void GameRun::StartPresenting() {
  const char* env = std::getenv("NIGHTFARE_PRESENT_THREAD");
  std::string why = "NIGHTFARE_PRESENT_THREAD=0";
  if (env == nullptr || std::string_view(env) != "0") {
    presentContext_ = window_->CreateSharedContext(why);
    if (presentContext_) {
      auto* c = presentContext_.get();
      if (gl_->StartPresentThread(
              {[c] { return c->MakeCurrent(); }, [c] { c->Release(); }, [c] { c->Swap(); }})) {
        engine::log::Info("Frames shown from a present thread");
        return;
      }
      presentContext_.reset();
      why = "no present thread";
    }
  }
  engine::log::Info("Frames shown from the game's thread ({})", why);
  renderer_->PresentBeforeNextFrame([w = window_.get()] { w->Present(); });
}

void GameRun::StopPresenting() {
  if (gl_) gl_->StopPresentThread();
  presentContext_.reset();
}

bool GameRun::Frame() {
  if (status_ != 0) return false;  // could not start
  engine::Engine& engine = *engine_;
  if (stopSignal || engine.QuitRequested() ||
      (options_.frames >= 0 && frames_ >= options_.frames)) {
    return false;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    if (window_) window_->PumpEvents(engine);
    if (options_.screenshot && frames_ + 1 == options_.frames) RequestScreenshot();
    for (const Shot& shot : shots_) {
      if (shot.frame == static_cast<std::uint64_t>(frames_)) {
        renderer_->RequestScreenshot((*options_.shots / (shot.name + ".png")).string(),
                                     [](const std::optional<std::string>&) {});
      }
    }
    engine.RunFrame();  // presents the frame before (timed: drawing finishes in the present)
    if (options_.bench) {
      frameTimes_.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    ++frames_;
    days_->AfterFrame();
    if (bot_ && options_.shots && days_->Collisions() > collisionsSeen_) NoteShot("hit", 20);
    collisionsSeen_ = days_->Collisions();
    if (!savesTold_ && days_->Attached()) {
      // What the records read at start (the web page's test checks it after a reload).
      savesTold_ = true;
      engine::log::Info("saves: level {}, money {}", days_->Level(), days_->Money());
#ifdef __EMSCRIPTEN__
      std::printf("nightfare: saves: level %d, money %d\n", days_->Level(), days_->Money());
      std::fflush(stdout);
#endif
    }
    if (bot_) bot_->Step();
    if (progress_ && frames_ % 120 == 0) {
      std::fprintf(stderr, "\r\033[Knightfare: day %d%s, %.0f s simulated",
                   days_->DaysClaimed() + 1,
                   options_.days > 0 ? (" of " + std::to_string(options_.days)).c_str() : "",
                   engine.GetClock().UnscaledTimeAsDouble());
    }
    if (options_.days > 0 && days_->Attached() && days_->DaysClaimed() >= options_.days) {
      return false;
    }
  } catch (const std::exception& e) {
    if (frames_ == 0) {
      cannotStart_ = CannotStart(e.what(), engine.Data().Path(), engineOptions_.contentDir);
    } else {
      engine::log::Error("Night Fare cannot go on: {}", e.what());
    }
    status_ = 1;
    return false;
  }
  return true;
}

int GameRun::Finish() {
  engine::Engine& engine = *engine_;
  if (status_ == 0) {
    try {
      if (const auto* failure = game::app::SceneLoadFailure::Find(engine)) {
        cannotStart_ =
            CannotStart(failure->reason, engine.Data().Path(), engineOptions_.contentDir);
        status_ = 1;
      } else if (options_.screenshot && !screenshotRequested_) {
        // Stopped early, no frame count or zero frames: draw one more frame for the picture.
        RequestScreenshot();
        engine.RunFrame();
      }
    } catch (const std::exception& e) {
      engine::log::Error("Night Fare cannot go on: {}", e.what());
      status_ = 1;
    }
  }
  if (renderer_) renderer_->PresentPending();
  StopPresenting();
  if (stopSignal) engine::log::Info("signal {} received", static_cast<int>(stopSignal));
  engine::log::Info("Night Fare stopping after {} frames", frames_);
  if (::isatty(STDERR_FILENO) && tellDays_) std::fputs("\r\033[K", stderr);
  if (options_.bench) {
    ReportFrameTimes(frameTimes_, renderer_ ? renderer_->Backend().Name() : "none",
                     engine::render::RenderWorld::Of(engine).ScreenSize(),
                     renderer_ ? renderer_->Backend().FrameStats() : std::string());
    double wall = 0.0;
    for (double ms : frameTimes_) wall += ms / 1000.0;
    const double simulated = engine.GetClock().UnscaledTimeAsDouble();
    if (wall > 0.0) {
      std::printf("simulation: %.1f s simulated in %.2f s of frames: %.1fx real time\n", simulated,
                  wall, simulated / wall);
    }
  }
  if (options_.autoplay || options_.record || options_.replay) {
    std::string digestText;
    const std::uint64_t digest = days_->Digest(digestText);
    std::printf("state digest: %016llx (%s)\n", static_cast<unsigned long long>(digest),
                digestText.c_str());
  }
  if (bot_) {
    std::printf(
        "autoplay: %zu days, %d card payments, %d cash payments, %d lane lessons, %lld gestures\n",
        days_->Days().size(), bot_->Terminals(), bot_->Suitcases(), bot_->Lessons(),
        static_cast<long long>(bot_->Gestures()));
  }
  if (options_.report)
    std::printf("report: %s\n", nightfare::WriteReport(*options_.report, days_->Days()).c_str());
  std::fflush(stdout);
  days_->Detach();
  bot_.reset();
  recorder_.reset();
  replayer_.reset();
  engine.Shutdown();  // destroy callbacks, then containers disposed (saves written)
  game::haptics::HapticFeedback::SetBackend(nullptr);
  window_.reset();
  engine::log::Info("Night Fare stopped");
  engine::log::CloseFile();
  if (!cannotStart_.empty()) std::fprintf(stderr, "%s\n", cannotStart_.c_str());
  if (status_ == 0 && screenshotFailed_) status_ = 1;
  return status_;
}

#ifdef __EMSCRIPTEN__
// The browser's storage is mounted here (see engine/core/browser_storage.h).
constexpr char kWebDataFolder[] = "/data";

// The browser owns the thread: it calls WebFrame once per animation frame. The run starts once
// the data folder's files are back from the browser's storage.
std::unique_ptr<GameRun> webRun;
bool webStarted = false;

void EndWebRun(int status) {
  emscripten_cancel_main_loop();
  webRun.reset();
  std::printf("nightfare: stopped with status %d\n", status);
  std::fflush(stdout);
  SetExitStatus(status);
}

void WebFrame() {
  if (!webRun) return;
  if (!webStarted) {
    if (!engine::browser_storage::Ready()) return;
    webStarted = true;
    if (const auto status = webRun->Start()) {
      EndWebRun(*status);
      return;
    }
  }
  const bool goOn = webRun->Frame();
  webRun->SaveChangedSettings(emscripten_get_now() / 1000.0);
  static bool firstFrame = true;
  if (goOn && firstFrame) {
    firstFrame = false;
    std::printf("nightfare: first frame at %.0f ms\n", emscripten_get_now());
    std::fflush(stdout);
  }
  if (!goOn) EndWebRun(webRun->Finish());
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page may be left or reloaded at any moment: the settings, kept until shutdown elsewhere,
// are written soon after they change and when the page is hidden or left (saves are written at
// their own moments).
extern "C" EMSCRIPTEN_KEEPALIVE void nightfare_page_hidden() {
  if (webRun && webStarted) webRun->SaveSettings();
}

// clang-format off
EM_JS(void, WatchPageHidden, (), {
  var hidden = function() { _nightfare_page_hidden(); };
  window.addEventListener("pagehide", hidden);
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState == "hidden") hidden();
  });
});
// clang-format on
#endif

int main(int argc, char** argv) {
  engine::StopOnTerminate();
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
#ifdef __EMSCRIPTEN__
  // Saves and settings live in the browser's storage, mounted at the data folder.
  if (!options->dataDir) options->dataDir = kWebDataFolder;
  engine::browser_storage::Mount(*options->dataDir);
  webRun = std::make_unique<GameRun>(std::move(*options), std::move(recording), level);
  WatchPageHidden();
  emscripten_set_main_loop(WebFrame, 0, false);
  return 0;  // the runtime stays; the browser calls WebFrame
#else
  GameRun run(std::move(*options), std::move(recording), level);
  if (const auto status = run.Start()) return *status;
  while (run.Frame()) {
    if (run.Paced()) run.Pace();
  }
  return run.Finish();
#endif
}
