/*
 * Plays one day at a time as a coroutine held in day_: the order loop is readied, the
 * configuration fetched, the orders awaited, then the day ended.
 */
#include "game/level/level_controller.h"

#include <exception>

#include "engine/core/log.h"
#include "game/level/day_end.h"

namespace game::level {

void LevelController::StartLevel() {
  // Two order loops at once would drive one taxi twice.
  if (day_.Valid() && !day_.IsCompleted()) {
    engine::log::Warning("StartLevel while a day is running: ignored");
    return;
  }
  // Kept in day_ even though nobody awaits it, because the next StartLevel checks it to tell
  // whether this day is still running.
  day_ = RunDay();
  day_.Forget();
}

void LevelController::LoadNext() {
  levelGenerator_.LoadNext().Forget();
}

engine::async::Task<> LevelController::RunDay() {
  playerController_.Initialize();
  const std::shared_ptr<LevelConfig> config = levelGenerator_.GenerateGame();
  if (!config) throw LevelGenerationError("the level generator gave no configuration");
  co_await playerController_.RunCenter(config->DriveDay());
  EndDay(levelGenerator_, observable_);
}

}  // namespace game::level
