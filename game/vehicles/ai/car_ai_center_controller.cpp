/*
 * Runs the traffic: after a start delay it enrols the cars placed under the view, and other code
 * can add or release cars at any time. Enrolment gives a car a driver, a speed and a route, and
 * records it in aiCars_, keyed by address. The view's parentedCars is a separate list that AddCar
 * leaves alone and RemoveCar trims. The delay's token is linked to the application's, so either
 * source can end the wait.
 */
#include "game/vehicles/ai/car_ai_center_controller.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/async/delay.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/app/extensions/cancellation_source_root.h"
#include "game/vehicles/ai/car_ai.h"
#include "game/vehicles/ai/car_ai_center_view.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::vehicles {

CarAICenterController::CarAICenterController(CarAICenterView& view,
                                             ICityCarNavigationCenter& navigationCenter)
    : view_(&view),
      navigationCenter_(&navigationCenter),
      life_(
          engine::async::CancellationSource::CreateLinked({app::CancellationSourceRoot::Token()})) {
}

void CarAICenterController::Initialize() {
  startUp_ = StartUp();
  startUp_.Forget();
}

void CarAICenterController::Dispose() {
  life_.Cancel();
}

engine::async::Task<> CarAICenterController::StartUp() {
  co_await engine::async::Delay(kStartDelay, engine::async::TimeKind::Scaled, life_.Token());
  RunCenter();
}

void CarAICenterController::RunCenter() {
  if (!view_->AutoEnableAI()) return;
  // AddCar does not change the list, but a handler of the add event might.
  const std::vector<engine::Ref<CarView>> cars = view_->ParentedCars();
  for (const engine::Ref<CarView>& ref : cars) {
    // Skipping enrolled cars keeps AddCar from throwing, so RunCenter can be called again.
    if (CarView* car = ref.Get(); car != nullptr && !IsEnrolled(*car)) AddCar(*car);
  }
}

void CarAICenterController::DropDestroyed() {
  // Only the Ref is consulted, because the entry's plain pointers may already dangle.
  std::erase_if(aiCars_, [](const auto& entry) { return !entry.second.alive.Alive(); });
}

std::size_t CarAICenterController::EnrolledCount() const {
  return static_cast<std::size_t>(
      std::count_if(aiCars_.begin(), aiCars_.end(),
                    [](const auto& entry) { return entry.second.alive.Alive(); }));
}

void CarAICenterController::AddCar(CarView& carView) {
  // Must come before the check, or a new car at a destroyed car's address would pass for enrolled.
  DropDestroyed();
  if (IsEnrolled(carView)) {
    throw std::logic_error(
        fmt::format("car '{}' is already enrolled in the traffic", carView.Object().Name()));
  }
  carView.GetTransform().SetParent(&view_->GetTransform(), true);
  auto& driver = carView.Object().AddComponent<CarAI>();
  // On an object that is inactive or inside a batch the driver has not woken yet.
  driver.controlCar = &carView;
  // Needs controlCar set above, otherwise the car's speed limit would not be changed.
  driver.ConfigureAi(view_->GetRandomSpeed(), navigationCenter_);
  // Recorded before the event is raised, so handlers already see the car as enrolled.
  aiCars_[&carView] = CarAIData{&carView, &driver, engine::Ref<CarView>(&carView)};
  navigationCenter_->RequestRandomPath(carView);
  carView.CarEngineStart();
  carAddToCenterEvent_(carView);
}

void CarAICenterController::RemoveCar(CarView& carView) {
  DropDestroyed();
  const auto it = aiCars_.find(&carView);
  if (it == aiCars_.end()) return;
  const CarAIData data = it->second;
  carView.GetTransform().SetParent(nullptr, true);
  // Matches nothing for a car that came in through AddCar alone.
  std::erase_if(view_->parentedCars,
                [&](const engine::Ref<CarView>& ref) { return ref.Get() == &carView; });
  if (data.carAi != nullptr) carView.Object().Manager().Destroy(*data.carAi);
  carView.CarEngineStop();
  // Erased before the event, so handlers see the car as released.
  aiCars_.erase(it);
  carRemoveFromCenterEvent_(carView);
}

std::int32_t CarAICenterController::AICarsCount() const {
  // Counts the placed list, not the enrolled cars: with 5 placed and 2 more added through AddCar,
  // the result is still 5.
  return static_cast<std::int32_t>(view_->ParentedCars().size());
}

}  // namespace game::vehicles
