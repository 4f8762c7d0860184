#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/taxi/player/car_display.h"
#include "game/taxi/player/car_movement.h"
#include "game/vehicles/car/city_car.h"

namespace game::vehicles {
class CarNavigation;
class CarView;
class ComponentCaster;
}  // namespace game::vehicles

namespace game::taxi {

class ITaxiPassenger;

// The player's taxi: drives itself along the route it is given, the finger chooses the lane;
// shows the ride on its dashboard and counts collisions. Sits on the car body, beside its
// CarView, CarNavigation and forward probe.
class CarPlayer : public engine::Component, public vehicles::ICityCar {
 public:
  // Added to the shown penalty per collision (whole part only).
  float hitPrice = 6.0f;
  float topSpeed = 12.0f;
  float acceleration = 2.0f;
  float brake = 1.0f;
  // Road-side units per frame while changing lanes.
  float displaceSmooth = 0.5f;
  engine::SceneObject* navigation = nullptr;
  engine::SceneObject* idle = nullptr;
  engine::SceneObject* incomingCall = nullptr;
  float incomingTime = 0.2f;
  engine::ui::Text* freeText = nullptr;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* penaltyText = nullptr;

  // ICityCar: those of the body.
  glm::vec3 Position() const override;
  glm::ivec2 CarDirection() const override;
  void LoadCarPath(const std::vector<city::RoadTile*>& tiles) override;

  void InteractPassenger(ITaxiPassenger* passenger) { boardPassenger_ = passenger; }
  // No collision callback; free sign, no penalty, idle GPS panel.
  void Refresh();
  // Fare and penalty shown as 0, then the taxi is hidden.
  void PrepareToPassenger();
  // Own lane, standing, nobody on board.
  void ResetCar();
  // Shows the taxi again.
  void PrepareToRoad();
  // The phone rings; completes when the navigation panel shows.
  engine::async::Task<> IncomingCall();
  // A ride at `price` starts: every collision from now on calls `act`.
  void StartPriceTracker(std::int32_t price, std::function<void()> act);
  void CarEngineStart();
  void CarEngineStop();
  // A passenger on board is happy; completes when the body arrives at the end of its route
  // (at once when the route loaded last through LoadCarPath has already been driven to its
  // end, as a route to the tile the taxi stands on is).
  engine::async::Task<bool> Arrive();

  std::int32_t PriceCount() const { return priceCount_; }
  std::int32_t PenaltyCount() const { return penaltyCount_; }
  vehicles::CarView* GetCarView() const { return carView_; }
  vehicles::CarNavigation* GetCarNavigation() const { return carNavigation_; }
  ICarDisplay* Display() const { return carDisplay_.get(); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  void OnCarHit();
  void OnNavigationPointChange();
  void OnCarArrived() { arrivedSinceLoad_ = true; }

  std::int32_t priceCount_ = 0;
  std::int32_t penaltyCount_ = 0;
  std::function<void()> hitAction_;
  vehicles::CarView* carView_ = nullptr;
  vehicles::CarNavigation* carNavigation_ = nullptr;
  ITaxiPassenger* boardPassenger_ = nullptr;
  std::unique_ptr<ICarMovement> carMovement_;
  std::unique_ptr<ICarDisplay> carDisplay_;
  bool arrivedSinceLoad_ = false;
  engine::Ref<vehicles::CarView> connectedView_;
  engine::Ref<vehicles::CarNavigation> connectedNavigation_;
};

}  // namespace game::taxi
