#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/scene/ref.h"

namespace game::vehicles {

class CarView;

// Wrecks waiting to be cleared. Each wreck has a timer of accidentTime seconds of game time;
// a watcher thread, running only while wrecks wait, sleeps until a timer falls due, a wreck
// is pushed or the token fires, and hands every expired wreck to CarRemoveEvent.
//
// Threads: Push, Dispose and the destructor are called on the main thread (the timers are the
// engine's delays). The wreck list and the timers' state are shared with the watcher under
// one lock. CarRemoveEvent runs on the watcher's thread, outside that lock; it gets a
// reference to the wreck and must only hand it to the main thread (it must not touch scene
// objects). A timer's end waits on the main thread until the watcher has handed its wreck
// over, so what the handler posts runs on the next frame, not on a frame that depends on the
// threads' timing. After Dispose returns no handler call is running or will start. The web build
// has no threads: there each ending timer does the watcher's work on the main thread, with the same
// hand-over.
class CarAccidentStorage {
 public:
  using CarRemoveHandler = std::function<void(const engine::Ref<CarView>&)>;

  CarAccidentStorage(float accidentTime, const engine::async::CancellationToken& token);
  ~CarAccidentStorage();
  CarAccidentStorage(const CarAccidentStorage&) = delete;
  CarAccidentStorage& operator=(const CarAccidentStorage&) = delete;

  // Replaces the handler (an empty function drops removals).
  void SetCarRemoveEvent(CarRemoveHandler handler);

  // Starts the car's wait, or restarts it when the car is already waiting; starts the
  // watcher unless it is running.
  void Push(CarView& carView);
  // Stops the timers and the watcher and drops the handler. Safe to call twice.
  void Dispose();

  float AccidentTime() const { return accidentTime_; }
  std::size_t WaitingCount() const;
  bool IsWaiting(const CarView& carView) const;
  bool WatcherRunning() const;
  // Blocks until the watcher has handed over every wreck whose timer is due (tests).
  void WaitUntilIdle() const;

 private:
  struct Wreck {
    const CarView* key = nullptr;
    engine::Ref<CarView> car;
    std::uint64_t timer = 0;
    bool due = false;
  };
  // What the watcher and the timers share with the storage; outlives both.
  struct Shared {
    mutable std::mutex mutex;
    std::condition_variable wake;
    mutable std::condition_variable idle;
    std::vector<Wreck> crashedCars;
    bool running = false;
    bool handing = false;  // the watcher is raising CarRemoveEvent
    std::mutex handlerMutex;
    CarRemoveHandler handler;

    bool AnyDue() const;
    void TimerDone(std::uint64_t timer);
    // The watcher's work on the calling thread: raises the handler for the due wrecks (the
    // web build, which has no threads, calls it as each timer ends).
    void HandOver(const engine::async::CancellationToken& token);
    // Blocks until the watcher has handed over every due wreck (or has ended).
    void WaitHandedOver() const;
  };

  static void Watch(std::shared_ptr<Shared> shared, engine::async::CancellationToken token);

  float accidentTime_;
  engine::async::CancellationSource tokenSource_;
  engine::async::CancellationRegistration wakeOnCancel_;
  std::shared_ptr<Shared> shared_;
  std::thread watcher_;
  std::uint64_t nextTimer_ = 1;
  bool disposed_ = false;
};

}  // namespace game::vehicles
