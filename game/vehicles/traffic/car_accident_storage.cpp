#include "game/vehicles/traffic/car_accident_storage.h"

#include <algorithm>
#include <utility>

#include "engine/async/delay.h"
#include "engine/async/task.h"
#include "game/vehicles/car/car_view.h"

namespace game::vehicles {
namespace {

// One wreck timer: a delay on game time; when it ends (expired or cancelled) the shared
// state learns that timer `id` is due.
template <class Shared>
engine::async::Task<> RunTimer(std::shared_ptr<Shared> shared, std::uint64_t id, double seconds,
                               engine::async::CancellationToken token) {
  try {
    co_await engine::async::Delay(seconds, engine::async::TimeKind::Scaled, token);
  } catch (const engine::async::OperationCanceled&) {
    // A cancelled timer counts as completed.
  }
  shared->TimerDone(id);
#ifdef __EMSCRIPTEN__
  // No threads in the browser: the watcher's turn runs here, on the main thread.
  shared->HandOver(token);
#else
  // The frame waits for the watcher's hand-over, so the removal reaches the main thread at the
  // next frame whatever the threads' timing: runs on the virtual clock replay frame for frame.
  if (!token.IsCancellationRequested()) shared->WaitHandedOver();
#endif
}

}  // namespace

void CarAccidentStorage::Shared::WaitHandedOver() const {
  std::unique_lock lock(mutex);
  idle.wait(lock, [&] { return !running || (!handing && !AnyDue()); });
}

bool CarAccidentStorage::Shared::AnyDue() const {
  return std::any_of(crashedCars.begin(), crashedCars.end(), [](const Wreck& w) { return w.due; });
}

void CarAccidentStorage::Shared::TimerDone(std::uint64_t timer) {
  const std::lock_guard lock(mutex);
  const auto it = std::find_if(crashedCars.begin(), crashedCars.end(),
                               [&](const Wreck& w) { return w.timer == timer; });
  // A timer replaced by a later push is no longer listed.
  if (it == crashedCars.end()) return;
  it->due = true;
  wake.notify_all();
}

void CarAccidentStorage::Shared::HandOver(const engine::async::CancellationToken& token) {
  std::vector<engine::Ref<CarView>> expired;
  {
    const std::lock_guard lock(mutex);
    if (token.IsCancellationRequested()) {
      running = false;
      return;
    }
    // From the last wreck to the first, as the watcher does.
    for (auto i = crashedCars.size(); i-- > 0;) {
      if (!crashedCars[i].due) continue;
      expired.push_back(std::move(crashedCars[i].car));
      crashedCars.erase(crashedCars.begin() + static_cast<std::ptrdiff_t>(i));
    }
    running = !crashedCars.empty();
  }
  const std::lock_guard handlerLock(handlerMutex);
  for (const auto& car : expired) {
    if (handler) handler(car);
  }
}

CarAccidentStorage::CarAccidentStorage(float accidentTime,
                                       const engine::async::CancellationToken& token)
    : accidentTime_(accidentTime),
      tokenSource_(engine::async::CancellationSource::CreateLinked({token})),
      shared_(std::make_shared<Shared>()) {
  // Cancellation wakes the watcher so that it ends.
  wakeOnCancel_ = tokenSource_.Token().Register([shared = shared_] {
    const std::lock_guard lock(shared->mutex);
    shared->wake.notify_all();
  });
}

CarAccidentStorage::~CarAccidentStorage() {
  Dispose();
}

void CarAccidentStorage::SetCarRemoveEvent(CarRemoveHandler handler) {
  const std::lock_guard lock(shared_->handlerMutex);
  shared_->handler = std::move(handler);
}

void CarAccidentStorage::Push(CarView& carView) {
  if (disposed_) return;
  const std::uint64_t timer = nextTimer_++;
  std::thread finished;
  {
    const std::lock_guard lock(shared_->mutex);
    auto it = std::find_if(shared_->crashedCars.begin(), shared_->crashedCars.end(),
                           [&](const Wreck& w) { return w.key == &carView; });
    if (it == shared_->crashedCars.end()) {
      shared_->crashedCars.push_back(Wreck{&carView, engine::Ref<CarView>(&carView), timer, false});
    } else {
      it->timer = timer;
      it->due = false;
    }
    if (!shared_->running) {
      shared_->running = true;
#ifndef __EMSCRIPTEN__  // the browser has no threads: the timers hand over (Shared::HandOver)
      // A watcher that ended has left the lock for good: join it outside the lock.
      finished = std::move(watcher_);
      watcher_ = std::thread(&CarAccidentStorage::Watch, shared_, tokenSource_.Token());
#endif
    }
  }
  if (finished.joinable()) finished.join();
  // Started outside the lock: a delay that ends at once reports to the shared state.
  RunTimer(shared_, timer, accidentTime_, tokenSource_.Token()).Forget();
}

void CarAccidentStorage::Watch(std::shared_ptr<Shared> shared,
                               engine::async::CancellationToken token) {
  std::vector<engine::Ref<CarView>> expired;
  std::unique_lock lock(shared->mutex);
  while (true) {
    shared->wake.wait(lock, [&] {
      return token.IsCancellationRequested() || shared->crashedCars.empty() || shared->AnyDue();
    });
    if (token.IsCancellationRequested() || shared->crashedCars.empty()) break;
    // From the last wreck to the first.
    for (auto i = shared->crashedCars.size(); i-- > 0;) {
      if (!shared->crashedCars[i].due) continue;
      expired.push_back(std::move(shared->crashedCars[i].car));
      shared->crashedCars.erase(shared->crashedCars.begin() + static_cast<std::ptrdiff_t>(i));
    }
    shared->handing = true;
    lock.unlock();
    {
      const std::lock_guard handlerLock(shared->handlerMutex);
      for (const auto& car : expired) {
        if (shared->handler) shared->handler(car);
      }
    }
    expired.clear();
    lock.lock();
    shared->handing = false;
    shared->idle.notify_all();
  }
  shared->running = false;
  shared->idle.notify_all();
}

void CarAccidentStorage::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Ends every timer (each reports under the lock, so the lock is not held here) and wakes
  // the watcher, which ends.
  tokenSource_.Cancel();
  if (watcher_.joinable()) watcher_.join();
  wakeOnCancel_.Dispose();
  SetCarRemoveEvent({});
}

std::size_t CarAccidentStorage::WaitingCount() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->crashedCars.size();
}

bool CarAccidentStorage::IsWaiting(const CarView& carView) const {
  const std::lock_guard lock(shared_->mutex);
  return std::any_of(shared_->crashedCars.begin(), shared_->crashedCars.end(),
                     [&](const Wreck& w) { return w.key == &carView; });
}

bool CarAccidentStorage::WatcherRunning() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->running;
}

void CarAccidentStorage::WaitUntilIdle() const {
  shared_->WaitHandedOver();
}

}  // namespace game::vehicles
