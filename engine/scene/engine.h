#pragma once

#include <array>
#include <typeinfo>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/data_folder.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"

namespace engine {

// Points of the frame at which modules hook their work. A frame runs:
//   1 Input          pointer and keyboard state, event-system routing
//   2 component Start of those enabled since the last frame (before any of their callbacks
//     below)
//   3 per fixed step (0 or more, 0.02 s of game time each; the clock reads the fixed step):
//       Physics      world step, then trigger enter/exit delivery
//       component PhysicsStep, then FixedTick (container physics-step hooks)
//   4 MainThreadQueue  work posted from other threads
//   5 component Start (those enabled since step 2), component Update, then Tick (container
//     per-frame hooks)
//   6 Async          resumed delays and next-frame yields
//   7 Tween          tween updates
//   8 component AfterUpdate, then LateTick (container late hooks)
//   9 Render
//  10 end of frame: deferred destroys (components, then objects), scene unloads, loads
//     requested during the frame, background loads (activation), then EndOfFrame
// Stages 1 to 9 run inside one SceneManager::DispatchScope: memory of objects destroyed at once
// during them is released after stage 9. A hook that throws is logged with its stage.
// A component enabled after step 5 of a frame starts at step 2 of the next one; it gets no
// Update or AfterUpdate before its Start.
enum class FrameStage {
  Input,
  Physics,
  FixedTick,
  MainThreadQueue,
  Tick,
  Async,
  Tween,
  LateTick,
  Render,
  EndOfFrame,
  Count
};

struct EngineOptions {
  Clock::Mode clockMode = Clock::Mode::Virtual;
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;
  std::filesystem::path contentDir;
  bool headless = true;
};

// The engine: clock, random numbers, settings, data folder, platform services, resources,
// scenes, and the frame loop. One exists at a time; Current() returns it (the engine is
// process-wide, as on the target platform).
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  const EngineOptions& Options() const { return options_; }
  Clock& GetClock() { return clock_; }
  Random& GetRandom() { return random_; }
  const DataFolder& Data() const { return dataFolder_; }
  SettingsStore& Settings();
  const DeviceInfo& Device() const { return device_; }
  DeviceInfo& MutableDevice() { return device_; }
  UrlOpener& Urls() { return urls_; }
  Network& GetNetwork() { return network_; }
  Resources& GetResources() { return resources_; }
  SceneManager& Scenes() { return *scenes_; }
  bool Headless() const { return options_.headless; }
  // False while nobody sees the frames (a headless run that takes no pictures): components may
  // then skip work whose only outcome is how things look. True unless the app says otherwise.
  bool FramesSeen() const { return framesSeen_; }
  void SetFramesSeen(bool seen) { framesSeen_ = seen; }

  using Hook = std::function<void()>;
  // Adds work at a stage; hooks of a stage run in the order they were added.
  EventToken AddHook(FrameStage stage, Hook hook);
  void RemoveHook(FrameStage stage, EventToken token);

  // Engine-wide services that modules attach (the async scheduler, the tween manager, the
  // project container, ...). One per type, destroyed in reverse order of creation.
  template <class T, class... Args>
  T& Service(Args&&... args) {
    if (void* known = RecentService(typeid(T))) return *static_cast<T*>(known);
    auto& slot = services_[std::type_index(typeid(T))];
    if (!slot) {
      slot = std::shared_ptr<void>(new T(std::forward<Args>(args)...),
                                   [](void* p) { delete static_cast<T*>(p); });
      serviceOrder_.push_back(std::type_index(typeid(T)));
    }
    RememberService(typeid(T), slot.get());
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* FindService() const {
    if (void* known = RecentService(typeid(T))) return static_cast<T*>(known);
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) return nullptr;
    RememberService(typeid(T), it->second.get());
    return static_cast<T*>(it->second.get());
  }

  // Runs one frame. In virtual clock mode the frame lasts `delta` seconds of real time.
  void RunFrame(float delta = 1.0f / 60.0f);
  // Runs `count` frames of `delta` seconds each.
  void RunFrames(int count, float delta = 1.0f / 60.0f);
  // Advances virtual time by `seconds` in frames of `delta`.
  void RunFor(float seconds, float delta = 1.0f / 60.0f);

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Focus and pause notices to every live component (and to whoever listens).
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  Event<bool> onFocusChanged;
  Event<bool> onPauseChanged;
  // Raised once by Shutdown after the destroy callbacks of every object, while their memory is
  // still held, before the objects are freed and before services go.
  Event<> onShutdown;

  // Orderly shutdown: onSceneUnloading of every scene (their flows are cancelled), destroy
  // callbacks of every object (persistent ones too), then the scenes' onSceneUnloaded, last
  // opened first (scene containers are disposed there), then onShutdown (the project container
  // is disposed there), then the objects and scenes are freed, then services in reverse order,
  // then the settings are saved. Idempotent; the destructor calls it. Not to be called from a
  // component callback: use RequestQuit.
  void Shutdown();

 private:
  void RunStage(FrameStage stage);
  // Services asked for lately, by the address of their type's info (a lookup without hashing
  // the type's name); a miss goes to the map. Forgotten when services go (Shutdown).
  void* RecentService(const std::type_info& type) const {
    for (const RecentServiceEntry& r : recentServices_) {
      if (r.type == &type) return r.service;
    }
    return nullptr;
  }
  void RememberService(const std::type_info& type, void* service) const {
    recentServices_[nextRecentService_] = {&type, service};
    nextRecentService_ = (nextRecentService_ + 1) % recentServices_.size();
  }

  EngineOptions options_;
  Clock clock_;
  Random random_;
  DataFolder dataFolder_;
  std::unique_ptr<SettingsStore> settings_;
  DeviceInfo device_;
  UrlOpener urls_;
  Network network_;
  Resources resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<Event<>> hooks_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::type_index> serviceOrder_;
  struct RecentServiceEntry {
    const std::type_info* type = nullptr;
    void* service = nullptr;
  };
  mutable std::array<RecentServiceEntry, 8> recentServices_{};
  mutable std::size_t nextRecentService_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool framesSeen_ = true;
};

}  // namespace engine
