/*
 * Runs the frame loop and owns what it drives. RunFrame goes through the stages in a fixed order,
 * alternating the hook lists kept per FrameStage with the component passes of the SceneManager. A
 * process-wide pointer, set by the constructor and cleared by the destructor, backs Current().
 * Shutdown lets go of scenes before services and sets shutDown_, after which RunFrame returns at
 * once.
 */
#include "engine/scene/engine.h"

#include <iterator>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/terminate.h"

namespace engine {
namespace {
Engine* current = nullptr;

constexpr const char* kStageNames[] = {"Input",  "Physics",   "FixedTick", "MainThreadQueue",
                                       "Tick",   "Async",     "Tween",     "LateTick",
                                       "Render", "EndOfFrame"};
// A stage added without a name fails to compile here; the order is not checked, so names must
// follow the enum.
static_assert(std::size(kStageNames) == static_cast<std::size_t>(FrameStage::Count));
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      clock_(options_.clockMode),
      random_(options_.seed),
      dataFolder_(options_.dataDir),
      device_(DeviceInfo::Detect()),
      resources_(options_.contentDir),
      hooks_(static_cast<std::size_t>(FrameStage::Count)) {
  // When this throws, the destructor does not run for the half-built object, so the pointer keeps
  // naming the first engine.
  if (current != nullptr) throw std::logic_error("only one engine may exist at a time");
  StopOnTerminate();
  current = this;
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  Shutdown();
  if (current == this) current = nullptr;
}

Engine& Engine::Current() {
  if (current == nullptr) throw std::logic_error("no engine exists");
  return *current;
}

bool Engine::HasCurrent() {
  return current != nullptr;
}

SettingsStore& Engine::Settings() {
  if (!settings_) settings_ = std::make_unique<SettingsStore>(dataFolder_.Path() / "settings.json");
  return *settings_;
}

EventToken Engine::AddHook(FrameStage stage, Hook hook) {
  // A failing hook is logged with its stage; the other hooks and the frame go on.
  return hooks_[static_cast<std::size_t>(stage)].Add([stage, fn = std::move(hook)] {
    try {
      fn();
    } catch (const std::exception& e) {
      log::Error("{} hook failed: {}", kStageNames[static_cast<std::size_t>(stage)], e.what());
    } catch (...) {
      log::Error("{} hook failed: unknown exception", kStageNames[static_cast<std::size_t>(stage)]);
    }
  });
}

void Engine::RemoveHook(FrameStage stage, EventToken token) {
  hooks_[static_cast<std::size_t>(stage)].Remove(token);
}

void Engine::RunStage(FrameStage stage) {
  hooks_[static_cast<std::size_t>(stage)].Invoke();
}

void Engine::RunFrame(float delta) {
  if (shutDown_) return;
  SceneManager& scenes = *scenes_;
  // The destructor also runs when something throws out of the frame, so neither the in-frame mark
  // nor the clock's fixed-step mark stays set.
  struct InFrame {
    SceneManager& scenes;
    Clock& clock;
    explicit InFrame(SceneManager& s, Clock& c) : scenes(s), clock(c) { scenes.SetInFrame(true); }
    ~InFrame() {
      clock.SetInFixedStep(false);
      scenes.SetInFrame(false);
    }
  } inFrame(scenes, clock_);
  clock_.BeginFrame(delta);
  {
    // Objects destroyed at once anywhere in the frame (a pointer handler, a tween callback, a
    // hook, a resumed flow) keep their memory until the frame's work is done.
    SceneManager::DispatchScope frame(scenes);
    RunStage(FrameStage::Input);
    scenes.RunStarts();
    while (clock_.ConsumeFixedStep()) {
      clock_.SetInFixedStep(true);
      RunStage(FrameStage::Physics);
      scenes.RunPhysicsSteps();
      RunStage(FrameStage::FixedTick);
      clock_.SetInFixedStep(false);
    }
    RunStage(FrameStage::MainThreadQueue);
    // Physics and posted work may have enabled components since the first pass. RunUpdates skips
    // those not started, so without this they would miss the frame's Update.
    scenes.RunStarts();
    scenes.RunUpdates();
    RunStage(FrameStage::Tick);
    RunStage(FrameStage::Async);
    RunStage(FrameStage::Tween);
    scenes.RunAfterUpdates();
    RunStage(FrameStage::LateTick);
    RunStage(FrameStage::Render);
  }
  scenes.ProcessEndOfFrame();
  SceneManager::DispatchScope end(scenes);
  RunStage(FrameStage::EndOfFrame);
}

void Engine::RunFrames(int count, float delta) {
  for (int i = 0; i < count && !quitRequested_; ++i) RunFrame(delta);
}

void Engine::RunFor(float seconds, float delta) {
  // The slack absorbs rounding: ten deltas of 0.01f sum to about 0.0999999978, just under 0.1f,
  // and would otherwise cost an eleventh frame.
  const double end = clock_.UnscaledTimeAsDouble() + seconds - 1e-6;
  while (clock_.UnscaledTimeAsDouble() < end && !quitRequested_) RunFrame(delta);
}

void Engine::SetFocus(bool hasFocus) {
  scenes_->BroadcastFocus(hasFocus);
  onFocusChanged(hasFocus);
}

void Engine::SetPaused(bool paused) {
  scenes_->BroadcastPause(paused);
  onPauseChanged(paused);
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set before any callback runs, so a nested call, or the later one from the destructor, returns
  // at once.
  shutDown_ = true;
  scenes_->BeginShutdown();
  onShutdown();  // objects are still in memory here (destroy callbacks delivered)
  scenes_->Shutdown();
  recentServices_ = {};
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    services_.erase(*it);
    recentServices_ = {};  // a service's destructor may have looked another up
  }
  serviceOrder_.clear();
  // Comes last so that service destructors can still change settings; nothing is written if
  // Settings() was never called.
  if (settings_) settings_->Save();
}

}  // namespace engine
