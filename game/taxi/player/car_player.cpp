/*
 * Ties the taxi's body, navigation, movement and dashboard together for a ride. OnCreate finds the
 * components beside it, subscribes to their events and builds the movement and display that the
 * other methods use without checking. During a ride the events carry the data: a hit raises the
 * penalty, a navigation point updates the shown fare, and an arrival sets the flag that Arrive
 * looks at.
 */
#include "game/taxi/player/car_player.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "game/app/extensions/task_extensions.h"
#include "game/taxi/board/taxi_board.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/component_caster.h"
#include "game/vehicles/navigation/car_navigation.h"

namespace game::taxi {

void CarPlayer::OnCreate() {
  carView_ = Attached<vehicles::CarView>();
  carNavigation_ = Attached<vehicles::CarNavigation>();
  auto* caster = Attached<vehicles::ComponentCaster>();
  // Checked before any subscription, so a failed creation leaves no event handler behind.
  if (carView_ == nullptr || carNavigation_ == nullptr || caster == nullptr) {
    throw std::logic_error("CarPlayer needs a CarView, a CarNavigation and a ComponentCaster on '" +
                           Object().Name() + "'");
  }
  carView_->onCarHit.Add(this, &CarPlayer::OnCarHit);
  carView_->onCarArrived.Add(this, &CarPlayer::OnCarArrived);
  carNavigation_->onNavigationPointChange.Add(this, &CarPlayer::OnNavigationPointChange);
  // OnDestroy goes through these checked references because the body or the navigation may be
  // destroyed before this component, and the raw pointers would not show it.
  connectedView_ = carView_;
  connectedNavigation_ = carNavigation_;
  // The tuning values and dashboard pointers are copied here and must be set before creation;
  // later changes to those fields reach neither object. hitPrice is the exception, read afresh at
  // each hit.
  carMovement_ = std::make_unique<CarPlayerMovement>(
      *carView_, *caster, engine::input::Input::Of(GetEngine()),
      CarPlayerMovementData{topSpeed, acceleration, brake, displaceSmooth});
  carDisplay_ = std::make_unique<CarPlayerDisplay>(CarDisplayData{
      navigation, idle, incomingCall, incomingTime, freeText, priceText, penaltyText});
}

void CarPlayer::OnDestroy() {
  if (auto* view = connectedView_.Get()) view->onCarHit.RemoveAll(this);
  if (auto* view = connectedView_.Get()) view->onCarArrived.RemoveAll(this);
  if (auto* nav = connectedNavigation_.Get()) nav->onNavigationPointChange.RemoveAll(this);
}

void CarPlayer::Start() {
  // The body takes its place in the taxi's lane before the first drive.
  carView_->ChangeRoadSide(carView_->RoadSide());
}

void CarPlayer::Update() {
  if (carView_ != nullptr && carView_->IsEngineCarStarted()) carMovement_->Move();
}

glm::vec3 CarPlayer::Position() const {
  return carView_->Position();
}

glm::ivec2 CarPlayer::CarDirection() const {
  return carView_->CarDirection();
}

void CarPlayer::LoadCarPath(const std::vector<city::RoadTile*>& tiles) {
  // Cleared first: a route that ends as it loads reports its arrival inside the load.
  arrivedSinceLoad_ = false;
  carView_->LoadCarPath(tiles);
}

void CarPlayer::Refresh() {
  hitAction_ = nullptr;
  carDisplay_->SetPriceTrackerActive(false);
  carDisplay_->SetPenaltyTrackerActive(false);
  // Switching the GPS off involves no wait, so there is nothing to follow up and the task can be
  // dropped.
  carDisplay_->SetGPSTrackerActive(false).Forget();
}

void CarPlayer::PrepareToPassenger() {
  carDisplay_->UpdatePriceTracker(0);
  carDisplay_->UpdatePenaltyTracker(0);
  carView_->SetCarActive(false);
}

void CarPlayer::ResetCar() {
  // 1 is the side Move steers to with no finger down, so the next drive begins without a lane
  // change.
  carView_->ChangeRoadSide(1.0f);
  carView_->ChangeActiveSpeed(0.0f);
  // The passenger is not owned here, and both OnCarHit and Arrive call into it; the pointer must
  // be cleared or replaced before the passenger goes away.
  boardPassenger_ = nullptr;
}

void CarPlayer::PrepareToRoad() {
  carView_->SetCarActive(true);
}

engine::async::Task<> CarPlayer::IncomingCall() {
  return carDisplay_->SetGPSTrackerActive(true);
}

// Resets the counts but not the label texts: these keep what was last written, such as the zeros
// from PrepareToPassenger, until a hit or a navigation point rewrites them.
void CarPlayer::StartPriceTracker(std::int32_t price, std::function<void()> act) {
  priceCount_ = price;
  penaltyCount_ = 0;
  hitAction_ = std::move(act);
  carDisplay_->SetPriceTrackerActive(true);
  carDisplay_->SetPenaltyTrackerActive(true);
}

void CarPlayer::CarEngineStart() {
  carView_->CarEngineStart();
}

void CarPlayer::CarEngineStop() {
  carView_->CarEngineStop();
}

engine::async::Task<bool> CarPlayer::Arrive() {
  if (boardPassenger_ != nullptr) boardPassenger_->DoEmotion(PassengerAnimations::SittingHappy);
  // A route may end before anyone waits for it. Waiting for the event then would miss the arrival
  // that already happened, so the flag is looked at first.
  if (arrivedSinceLoad_) return engine::async::FromResult(true);
  return app::TaskExtensions::AwaitEvent(carView_->onCarArrived);
}

void CarPlayer::OnCarHit() {
  // The fraction is dropped at each hit, not from the sum: with a hitPrice of 6.9 two hits make
  // 12, not 13.
  penaltyCount_ += static_cast<std::int32_t>(std::trunc(hitPrice));
  carDisplay_->UpdatePenaltyTracker(penaltyCount_);
  // Called after the count has been raised, so the callback can read a PenaltyCount that includes
  // this hit.
  if (hitAction_) hitAction_();
  if (boardPassenger_ != nullptr) boardPassenger_->DoEmotion(PassengerAnimations::SittingAngry);
}

void CarPlayer::OnNavigationPointChange() {
  const float progress = carNavigation_->Progress01();
  // The fare grows with the route and is cut to whole units: at progress 0.55 a price of 250 shows
  // as 137, and the full price appears only at progress 1.
  carDisplay_->UpdatePriceTracker(
      static_cast<int>(std::trunc(progress * static_cast<float>(priceCount_))));
}

}  // namespace game::taxi
