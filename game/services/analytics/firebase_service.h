#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/di/hooks.h"
#include "game/services/analytics/parameters.h"
#include "game/services/analytics/sdk_stand_ins.h"

namespace engine {
class Engine;
}

namespace game::analytics {

// One parameter as the readiness-gated network logs it: text, 64-bit integer or double.
struct LoggedParameter {
  std::string name;
  std::variant<std::string, std::int64_t, double> value;
};

// The readiness of the analytics back-end shared with remote configuration. Its dependency
// check (a stand-in here, see SdkBehaviour "firebase") completes on a worker thread, where
// turning ready raises OnInitialize. Handlers may be added and removed from any thread: the
// list is replaced as a whole under a lock and raised from a snapshot.
class FirebaseService final : public engine::di::IInitializable {
 public:
  using Handler = std::function<void()>;
  using HandlerId = std::uint64_t;

  FirebaseService(engine::Engine& engine, SdkBehaviour behaviour,
                  std::shared_ptr<EventRecorder> log);

  // The container's initialise hook: starts the dependency check.
  void Initialize() override { Init(); }
  void Init();

  bool IsFirebaseInitialized() const { return shared_->initialized.load(); }
  // Stores the value; turning true raises OnInitialize (on the calling thread).
  void SetIsFirebaseInitialized(bool value);

  // Subscribes `handler`; when already initialised it also runs at once.
  HandlerId OnInitialize(Handler handler);
  void RemoveOnInitialize(HandlerId id);
  // Expires when the service goes (a subscriber that may outlive it checks before removing).
  std::weak_ptr<const void> Life() const { return life_; }

  void LogEvent(const std::string& eventName, const std::vector<LoggedParameter>& parameters);
  const EventRecorder& Log() const { return *log_; }

 private:
  using HandlerList = std::vector<std::pair<HandlerId, Handler>>;
  // What the worker's answer touches: kept alive by the pending check itself.
  struct Shared {
    std::atomic<bool> initialized{false};
    std::mutex mutex;
    std::shared_ptr<const HandlerList> handlers = std::make_shared<HandlerList>();
    HandlerId nextId = 1;
    void SetInitialized(bool value);
    std::shared_ptr<const HandlerList> Handlers();
  };

  engine::Engine* engine_;
  SdkBehaviour behaviour_;
  std::shared_ptr<EventRecorder> log_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace game::analytics
