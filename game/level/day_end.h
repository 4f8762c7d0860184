#pragma once

#include "game/level/level_generator.h"
#include "game/level/level_roles.h"

namespace game::level {

// The end of a day, once the day's order loop has completed: the generator records the
// day as finished (a random pick is no longer replayed; the level time is stored), the log
// says "End game in level controller", then the observers hear of the level end. The level
// controller calls this after its order loop; a day that fails before does not end and is
// replayed on the next start.
void EndDay(ILevelGenerator<LevelConfig>& levelGenerator, IObservable& observable);

}  // namespace game::level
