/*
 * Runs the readiness check on a worker thread and holds the handlers waiting for its answer. Init
 * gives the worker its own hold on the shared state, so a late answer still finds live memory
 * after the service is gone. A true answer sets the flag and then runs the handlers, while
 * OnInitialize lists the handler before it reads the flag. LogEvent does not look at readiness;
 * callers check it first if they care.
 */
#include "game/services/analytics/firebase_service.h"

#include <chrono>
#include <thread>

#include "engine/async/scheduler.h"
#include "engine/async/worker_pool.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game::analytics {

FirebaseService::FirebaseService(engine::Engine& engine, SdkBehaviour behaviour,
                                 std::shared_ptr<EventRecorder> log)
    : engine_(&engine), behaviour_(behaviour), log_(std::move(log)) {}

void FirebaseService::Init() {
  // A local copy lets the worker's lambda do without `this`, which may be gone by the time the
  // delay ends.
  const SdkBehaviour behaviour = behaviour_;
  if (behaviour.kind == SdkBehaviour::Kind::Never) return;  // the check never answers
  // The check answers on a worker thread, as the back-end's task library does.
  engine::async::Scheduler::Attach(*engine_).Workers().Enqueue([shared = shared_, behaviour] {
    if (behaviour.kind == SdkBehaviour::Kind::Delay)
      std::this_thread::sleep_for(std::chrono::duration<double>(behaviour.delaySeconds));
    if (behaviour.kind == SdkBehaviour::Kind::Fail) {
      engine::log::Error("Could not resolve all Firebase dependencies: {0}", "UnavailableOther");
      return;
    }
    shared->SetInitialized(true);
  });
}

void FirebaseService::SetIsFirebaseInitialized(bool value) {
  shared_->SetInitialized(value);
}

void FirebaseService::Shared::SetInitialized(bool value) {
  initialized.store(value);
  if (!value) return;
  // Handlers run from a snapshot with the lock released, so they may add or remove handlers
  // without deadlock. One removed after the snapshot still runs this time.
  const auto list = Handlers();
  for (const auto& [id, handler] : *list) handler();
}

std::shared_ptr<const FirebaseService::HandlerList> FirebaseService::Shared::Handlers() {
  std::lock_guard lock(mutex);
  return handlers;
}

FirebaseService::HandlerId FirebaseService::OnInitialize(Handler handler) {
  HandlerId id = 0;
  {
    std::lock_guard lock(shared_->mutex);
    id = shared_->nextId++;
    // The list is copied and swapped, never changed in place, because a snapshot may be in use on
    // another thread.
    auto next = std::make_shared<HandlerList>(*shared_->handlers);
    next->emplace_back(id, handler);
    shared_->handlers = std::move(next);
  }
  // Checked after listing, so a ready answer cannot slip between the two steps. If it lands just
  // there, the handler runs twice, perhaps on two threads, and must tolerate that.
  if (IsFirebaseInitialized()) handler();
  return id;
}

void FirebaseService::RemoveOnInitialize(HandlerId id) {
  std::lock_guard lock(shared_->mutex);
  auto next = std::make_shared<HandlerList>();
  for (const auto& entry : *shared_->handlers) {
    if (entry.first != id) next->push_back(entry);
  }
  shared_->handlers = std::move(next);
}

void FirebaseService::LogEvent(const std::string& eventName,
                               const std::vector<LoggedParameter>& parameters) {
  ParameterMap map;
  for (const auto& p : parameters) std::visit([&](const auto& v) { map.Set(p.name, v); }, p.value);
  log_->Record(eventName, map);
}

}  // namespace game::analytics
