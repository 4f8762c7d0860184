/*
 * Keeps a set of watched traffic cars in step with the center. Cars are enrolled by the center's
 * add event and leave by its remove event, which destroys the car and asks for a replacement.
 * Crashed and stuck cars go to the accident storage first, and its callback posts their removal to
 * the context captured at construction, while fallen cars skip that wait. The watched map is
 * shared by the event handlers and Tick, so removals must not happen while it is being iterated.
 * Initialize has to run before cars are added, or they are never watched.
 */
#include "game/vehicles/traffic/car_ai_traffic_controller.h"

#include <vector>

#include <glm/geometric.hpp>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "game/app/extensions/cancellation_source_root.h"
#include "game/vehicles/ai/car_ai_center_controller.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/traffic/car_accident_storage.h"
#include "game/vehicles/traffic/car_ai_traffic_view.h"
#include "game/vehicles/traffic/car_spawner.h"

namespace game::vehicles {

// Construct this on the thread that owns the cars, because the scheduler context captured here is
// the one that wreck removals run on later.
CarAITrafficController::CarAITrafficController(CarAITrafficView& trafficView,
                                               ICarAICenterController& center, ICarSpawner& spawner)
    : carTrafficView_(&trafficView),
      carAiCenterController_(&center),
      carSpawner_(&spawner),
      carAccidentStorage_(std::make_unique<CarAccidentStorage>(
          trafficView.AccidentIdleTime(), app::CancellationSourceRoot::Token())),
      mainContext_(engine::async::Scheduler::Current().Context()),
      life_(
          engine::async::CancellationSource::CreateLinked({app::CancellationSourceRoot::Token()})),
      self_(std::make_shared<CarAITrafficController*>(this)) {}

CarAITrafficController::~CarAITrafficController() {
  Dispose();
}

void CarAITrafficController::Initialize() {
  initialized_ = true;
  carAiCenterController_->CarAddToCenterEvent().Add(this, &CarAITrafficController::OnCarAdded);
  carAiCenterController_->CarRemoveFromCenterEvent().Add(this,
                                                         &CarAITrafficController::OnCarRemoved);
  // Called on the watcher's thread: only hands the wreck to the main thread.
  carAccidentStorage_->SetCarRemoveEvent(
      [context = mainContext_,
       self = std::weak_ptr<CarAITrafficController*>(self_)](const engine::Ref<CarView>& car) {
        // The weak handle is locked inside the posted function, not on the calling thread. A
        // removal still queued when Dispose resets self_ therefore finds nothing and does nothing.
        context.Post([self, car] {
          if (const auto controller = self.lock()) (*controller)->RemoveWreck(car);
        });
      });
  // Comes after the subscriptions so that the cars of this fill-up are seen by OnCarAdded.
  CheckCarTrafficSize();
}

void CarAITrafficController::Dispose() {
  // The destructor calls Dispose again after an explicit call, and the flag turns that second call
  // into a no-op.
  if (disposed_) return;
  disposed_ = true;
  self_.reset();
  life_.Cancel();
  if (initialized_) {
    carAiCenterController_->CarAddToCenterEvent().RemoveAll(this);
    carAiCenterController_->CarRemoveFromCenterEvent().RemoveAll(this);
  }
  // Cars can outlive the controller, so their crash events must drop the handler that points at
  // it. Cars already destroyed give null and are skipped.
  for (auto& [key, watched] : watched_) {
    if (CarView* car = watched.car.Get()) car->onCarCrash.RemoveAll(this);
  }
  watched_.clear();
  carAccidentStorage_->Dispose();
}

void CarAITrafficController::CheckCarTrafficSize() {
  // Two fill-ups at once would each work from their own starting count and could overshoot the
  // target.
  if (disposed_ || FillRunning()) return;
  cityTrafficSize_ = InternalCheckTrafficSize();
  cityTrafficSize_.Forget();
}

engine::async::Task<> CarAITrafficController::InternalCheckTrafficSize() {
  // The count is read once, so the loop makes a fixed number of attempts rather than waiting for a
  // number of cars. With 5 cars and a target of 20 it tries 15 times, and 3 failed attempts mean
  // only 12 cars are added.
  const std::int32_t from = carAiCenterController_->AICarsCount();
  const engine::async::CancellationToken token = life_.Token();
  for (std::int32_t i = from; i < carTrafficView_->CarsInCity(); ++i) {
    ++fillAttempts_;
    CarView* car = nullptr;
    // A failed attempt skips the wait below, so the next one follows in the same frame.
    if (!carSpawner_->TrySpawnCar(car) || car == nullptr) continue;
    carAiCenterController_->AddCar(*car);
    co_await engine::async::NextFrame(token);
  }
}

engine::async::Task<> CarAITrafficController::Replace() {
  // OnCarRemoved starts this from inside the center's remove event. Waiting a frame lets that
  // removal finish before a car is added.
  co_await engine::async::NextFrame(life_.Token());
  CarView* car = nullptr;
  if (carSpawner_->TrySpawnCar(car) && car != nullptr) carAiCenterController_->AddCar(*car);
}

void CarAITrafficController::OnCarAdded(CarView& car) {
  car.onCarCrash.Add(this, &CarAITrafficController::OnCarCrash);
  // The address serves only as a lookup key. Whether the car still exists is asked of the Ref
  // stored beside it.
  watched_[&car] = Watched{engine::Ref<CarView>(&car), car.GetTransform().Position(),
                           car.GetEngine().GetClock().Time(), false};
}

void CarAITrafficController::OnCarCrash(CarView& car) {
  // The flag stops the stuck rule in Tick from pushing the same car again.
  if (auto it = watched_.find(&car); it != watched_.end()) it->second.wreck = true;
  carAccidentStorage_->Push(car);
}

void CarAITrafficController::RemoveWreck(const engine::Ref<CarView>& car) {
  // A wreck destroyed meanwhile (its scene unloading) has nothing left to remove.
  if (CarView* view = car.Get()) carAiCenterController_->RemoveCar(*view);
}

void CarAITrafficController::OnCarRemoved(CarView& car) {
  car.onCarCrash.RemoveAll(this);
  watched_.erase(&car);
  carSpawner_->RemoveCar(car);
  Replace().Forget();
}

void CarAITrafficController::Tick() {
  if (disposed_) return;
  // A car destroyed by someone else while enrolled is made up for.
  const auto lost =
      std::erase_if(watched_, [](const auto& entry) { return !entry.second.car.Alive(); });
  // These entries never passed through OnCarRemoved, which otherwise requests the replacement.
  for (std::size_t i = 0; i < lost; ++i) {
    engine::log::Warning("a traffic car was destroyed while enrolled: replacing it");
    Replace().Forget();
  }
  // Removal is put off until after the loop, because OnCarRemoved erases from the map being
  // iterated.
  std::vector<engine::Ref<CarView>> fallen;
  for (auto& [key, watched] : watched_) {
    CarView* car = watched.car.Get();
    if (car == nullptr) continue;
    const glm::vec3 at = car->GetTransform().Position();
    // Tested before the wreck flag, so a wreck that falls is removed without waiting out its idle
    // time.
    if (at.y < carTrafficView_->fallHeight) {
      fallen.push_back(watched.car);
      continue;
    }
    if (watched.wreck) continue;
    const double now = car->GetEngine().GetClock().Time();
    // The reference position changes only after a full stuckDistance, so slow creeping adds up: at
    // 0.1 units per second and a distance of 1, the timer restarts about every 10 s. Inactive cars
    // restart it on each tick and so collect no standing time.
    if (!car->Object().ActiveInHierarchy() ||
        glm::distance(at, watched.lastPosition) >= carTrafficView_->stuckDistance) {
      watched.lastPosition = at;
      watched.lastMoved = now;
      continue;
    }
    // A stuckTime of zero or less switches the rule off. With 30, a car that last moved at time
    // 100 is cleared at 130.
    if (carTrafficView_->stuckTime <= 0.0f ||
        now - watched.lastMoved < carTrafficView_->stuckTime) {
      continue;
    }
    engine::log::Info("traffic car '{}' has not moved for {:.0f} s: cleared as a wreck",
                      car->Object().Name(), now - watched.lastMoved);
    watched.wreck = true;
    ++stuckCleared_;
    car->CarEngineStop();
    carAccidentStorage_->Push(*car);
  }
  for (const engine::Ref<CarView>& ref : fallen) {
    CarView* car = ref.Get();
    engine::log::Info("traffic car '{}' fell off the road: removed", car->Object().Name());
    ++fallenRemoved_;
    // A wreck still waiting in the storage is handed over later and then ignored.
    carAiCenterController_->RemoveCar(*car);
  }
}

}  // namespace game::vehicles
