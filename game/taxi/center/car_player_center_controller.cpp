/*
 * Runs a day's taxi orders one after another, from the call and the pick-up through the ride to
 * the payment, and hands the totals to the result provider at the end. The model holds the price
 * and hits of the current order, while the sums for the day live in RunCenter. Each drive goes
 * through AwaitArrive, and the pick-up scene is placed by the taxi's tile and direction. A failed
 * step is logged, the taxi is freed and the day ends with an error, so no result is set.
 */
#include "game/taxi/center/car_player_center_controller.h"

#include <exception>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "game/app/extensions/cancellation_source_root.h"
#include "game/city/road_map.h"
#include "game/city/road_tile.h"
#include "game/taxi/board/taxi_board.h"
#include "game/taxi/center/car_player_center_model.h"
#include "game/taxi/center/car_player_center_view.h"
#include "game/taxi/center/mini_game_commands.h"
#include "game/taxi/cutscene/cutscene_controller.h"
#include "game/taxi/player/car_player.h"
#include "game/taxi/result/level_result.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::taxi {
namespace {

// A step of an order failed: says which, and of which order.
class OrderStepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The wait runs in scaled time and ends early when the application's root token is cancelled.
engine::async::Task<> PrepareDelay(const CarPlayerCenterView& view) {
  return engine::async::Delay(view.PrepareDelay(), engine::async::TimeKind::Scaled,
                              app::CancellationSourceRoot::Token());
}

}  // namespace

CarPlayerCenterController::CarPlayerCenterController(
    CarPlayerCenterView& carPlayerCenterView, CarPlayerCenterModel& carPlayerCenterModel,
    vehicles::ICityCarNavigationCenter& cityCarNavigationCenter,
    ICutsceneController& cutsceneController, city::ICityRoadMap& cityRoadMap,
    GameCommandFactory& gameCommandFactory, ITaxiBoard& taxiBoard,
    LevelResultProvider& levelResultProvider)
    : carPlayerCenterView_(carPlayerCenterView),
      carPlayerCenterModel_(carPlayerCenterModel),
      cityCarNavigationCenter_(cityCarNavigationCenter),
      cutsceneController_(cutsceneController),
      cityRoadMap_(cityRoadMap),
      gameCommandFactory_(gameCommandFactory),
      taxiBoard_(taxiBoard),
      levelResultProvider_(levelResultProvider) {}

// Looked up at each use rather than stored. Inside an order the exception is reported as a failure
// of that order.
CarPlayer& CarPlayerCenterController::Player() const {
  CarPlayer* player = carPlayerCenterView_.PlayerCar();
  if (player == nullptr) throw std::logic_error("the order loop's view names no taxi");
  return *player;
}

void CarPlayerCenterController::Initialize() {
  Player().Refresh();
}

// The day is taken by value, so the list stays alive in the coroutine frame across the waits. An
// empty day skips the loop and sets a result of zeros.
engine::async::Task<> CarPlayerCenterController::RunCenter(std::vector<level::DriveData> day) {
  std::int32_t earned = 0;
  std::int32_t penalty = 0;
  CarPlayerCenterView& view = carPlayerCenterView_;
  CarPlayerCenterModel& model = carPlayerCenterModel_;
  const std::size_t orders = day.size();
  for (std::size_t i = 0; i < orders; ++i) {
    const level::DriveData order = day[i];
    const char* step = "";
    // Each step is written to the debug log as it begins; a fault names the last one.
    auto begin = [&](const char* name) {
      step = name;
      engine::log::Debug("Order {} of {}: {}", i + 1, orders, name);
    };
    try {
      CarPlayer& player = Player();
      begin("new order");
      // Clears the previous order first; otherwise its figures could enter this order's payment
      // and totals.
      model.ResetOrder();
      model.SetOrderPrice(order.price);
      begin("prepare delay");
      co_await PrepareDelay(view);
      begin("drive camera");
      view.SetCameraActive(CameraStates::Drive);
      begin("incoming call");
      co_await player.IncomingCall();
      begin("drive to pick-up");
      co_await AwaitArrive(order.from);
      begin("taxi hidden for the pick-up");
      player.ResetCar();
      player.PrepareToPassenger();
      begin("pick-up cutscene");
      PassengerView* passenger = co_await AwaitCutscene();
      // The steps below dereference the passenger, so a missing one ends the order here.
      if (passenger == nullptr) throw std::runtime_error("the pick-up gave no passenger");
      begin("passenger seated");
      taxiBoard_.PlacePassenger(*passenger);
      begin("price tracker");
      // The closure refers to the controller's model, not to a local of this loop pass, so
      // penalties reach the figures read at payment.
      player.StartPriceTracker(order.price, [&model] { model.AddPenalty(); });
      begin("passenger on board");
      player.InteractPassenger(&taxiBoard_);
      begin("taxi shown");
      player.PrepareToRoad();
      begin("prepare delay");
      co_await PrepareDelay(view);
      begin("drive to destination");
      co_await AwaitArrive(order.to);
      begin("taxi stopped");
      player.ResetCar();
      begin("mini-game chosen");
      // A chance of 0.3 picks the terminal for r = 0.2 and the case for r = 0.5. A draw equal to
      // the chance picks the case.
      const float r = view.GetEngine().GetRandom().Range(0.0f, 1.0f);
      const std::unique_ptr<IMiniGameCommand> command = view.TerminalChance() > r
                                                            ? gameCommandFactory_.CreateTerminal()
                                                            : gameCommandFactory_.CreateCase();
      begin("payment");
      // The player is paid the price less the hits: 100 and 15 give 85. The command is held by
      // this frame until its game ends.
      co_await command->ExecuteGame(model.GetOrderPrice() - model.GetHitsPrice());
      begin("passenger removed");
      taxiBoard_.RemovePassenger();
      begin("totals booked");
      // The full price is booked as earned and the hits apart, so 100 and 15 add 100 and 15, not
      // 85. Both are read before the next pass resets the model.
      earned += model.GetOrderPrice();
      penalty += model.GetHitsPrice();
      begin("taxi free");
      view.SetCameraActive(CameraStates::Drive);
      player.Refresh();
    } catch (const engine::async::OperationCanceled&) {
      // Cancellation is not a failed order: it passes on unchanged, with no error logged and no
      // freeing of the taxi.
      throw;
    } catch (const std::exception& e) {
      // The step is the last one begun, and stays empty if the taxi lookup failed before the
      // first.
      const std::string message = fmt::format(
          "Order {} of {} (from ({}, {}) to ({}, {})) failed at "
          "step '{}': {}",
          i + 1, orders, order.from.x, order.from.y, order.to.x, order.to.y, step, e.what());
      engine::log::Error("{}", message);
      // Done before the throw, since the exception leaves the loop and no later order would
      // restore the taxi.
      LeaveTaxiFree();
      throw OrderStepError(message);
    }
  }
  // Reached when every order has finished, so the number of orders is also the number completed.
  levelResultProvider_.SetResultData(static_cast<std::int32_t>(orders), earned, penalty);
}

// Brings the taxi back from whichever step failed, so it repeats calls that may have been made
// already. A standard exception in here is logged and goes no further, which lets the original
// failure reach the caller; the calls after the one that threw are skipped.
void CarPlayerCenterController::LeaveTaxiFree() noexcept {
  try {
    CarPlayer& player = Player();
    player.CarEngineStop();
    player.PrepareToRoad();
    player.Refresh();
    taxiBoard_.RemovePassenger();
    carPlayerCenterView_.SetCameraActive(CameraStates::Drive);
  } catch (const std::exception& e) {
    engine::log::Error("The taxi could not be freed after a failed order: {}", e.what());
  }
}

// Drives to a tile and returns once the taxi has arrived. The path is requested before the engine
// starts. If the wait throws, the stop below is not reached, and for a failed order LeaveTaxiFree
// makes it instead.
engine::async::Task<> CarPlayerCenterController::AwaitArrive(glm::ivec2 tileCoords) {
  CarPlayer& player = Player();
  cityCarNavigationCenter_.RequestPath(player, tileCoords);
  player.CarEngineStart();
  co_await player.Arrive();
  player.CarEngineStop();
}

// Turns a grid direction into degrees about the vertical axis: (1, 0) gives 90, (-1, 0) gives -90,
// (0, -1) gives 180 and (0, 1) gives 0. A nonzero x decides alone, and (0, 0) also gives 0.
float CarPlayerCenterController::CutsceneYaw(glm::ivec2 direction) {
  if (direction.x != 0) {
    return static_cast<float>(direction.x) * glm::half_pi<float>() * (180.0f / glm::pi<float>());
  }
  return direction.y < 0 ? 180.0f : 0.0f;
}

// The scene is set at the tile's position, not at the taxi's own, and turned to the taxi's
// direction. The result may be null, which RunCenter checks.
engine::async::Task<PassengerView*> CarPlayerCenterController::AwaitCutscene() {
  CarPlayer& player = Player();
  const city::RoadTile* tile = cityRoadMap_.GetTileFromPosition(player.Position());
  if (tile == nullptr) throw std::runtime_error("the taxi stands on no road tile");
  const float yaw = CutsceneYaw(player.CarDirection());
  // angleAxis takes radians, while CutsceneYaw answers in degrees.
  const glm::quat rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
  return cutsceneController_.StartCutscene(tile->Position(), rotation);
}

}  // namespace game::taxi
