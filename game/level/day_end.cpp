/*
 * Ends a day by completing the generator before any observer hears of the level end.
 */
#include "game/level/day_end.h"

#include "engine/core/log.h"

namespace game::level {

void EndDay(ILevelGenerator<LevelConfig>& levelGenerator, IObservable& observable) {
  levelGenerator.Complete();
  engine::log::Info("End game in level controller");
  observable.LevelEnd();
}

}  // namespace game::level
