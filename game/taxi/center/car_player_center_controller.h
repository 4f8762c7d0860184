#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/async/task.h"
#include "engine/di/hooks.h"
#include "game/city/road_map.h"
#include "game/level/player_center.h"
#include "game/taxi/board/taxi_board.h"
#include "game/taxi/center/car_player_center_model.h"
#include "game/taxi/center/car_player_center_view.h"
#include "game/taxi/center/mini_game_commands.h"
#include "game/taxi/cutscene/cutscene_controller.h"
#include "game/taxi/result/level_result.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::taxi {

class CarPlayer;

// The order loop of a day: for each order the phone rings, the taxi drives to the passenger,
// the pick-up plays, the taxi drives to the destination while the fare climbs and collisions
// cost penalties, and the passenger pays in a mini-game. The day's totals go to the level
// result. A failed step ends the day as faulted; the log names the step and the order, and
// the taxi is left standing, shown and free, seen from the driving camera.
class CarPlayerCenterController final : public level::IPlayerCenter {
 public:
  using Dependencies =
      engine::di::Types<CarPlayerCenterView, CarPlayerCenterModel,
                        vehicles::ICityCarNavigationCenter, ICutsceneController, city::ICityRoadMap,
                        GameCommandFactory, ITaxiBoard, LevelResultProvider>;
  using Interfaces = engine::di::Types<level::IPlayerCenter>;

  CarPlayerCenterController(CarPlayerCenterView& carPlayerCenterView,
                            CarPlayerCenterModel& carPlayerCenterModel,
                            vehicles::ICityCarNavigationCenter& cityCarNavigationCenter,
                            ICutsceneController& cutsceneController,
                            city::ICityRoadMap& cityRoadMap, GameCommandFactory& gameCommandFactory,
                            ITaxiBoard& taxiBoard, LevelResultProvider& levelResultProvider);

  CarPlayer& Player() const;

  // The taxi between orders: no fare, no penalty, GPS idle.
  void Initialize() override;
  engine::async::Task<> RunCenter(std::vector<level::DriveData> day) override;

  // Sends the taxi to a tile and completes when it is there, engine stopped.
  engine::async::Task<> AwaitArrive(glm::ivec2 tileCoords);
  // The pick-up at the taxi's tile, turned to the taxi's heading; its passenger copy.
  engine::async::Task<PassengerView*> AwaitCutscene();

  // Yaw in degrees of the pick-up scene for a taxi heading.
  static float CutsceneYaw(glm::ivec2 direction);

 private:
  void LeaveTaxiFree() noexcept;

  CarPlayerCenterView& carPlayerCenterView_;
  CarPlayerCenterModel& carPlayerCenterModel_;
  vehicles::ICityCarNavigationCenter& cityCarNavigationCenter_;
  ICutsceneController& cutsceneController_;
  city::ICityRoadMap& cityRoadMap_;
  GameCommandFactory& gameCommandFactory_;
  ITaxiBoard& taxiBoard_;
  LevelResultProvider& levelResultProvider_;
};

}  // namespace game::taxi
