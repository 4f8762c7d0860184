/*
 * Keeps two event lists in step: registering or deleting an observer touches both.
 */
#include "game/level/game_observer.h"

namespace game::level {

GameObserver::GameObserver() {
  onInitializeObserver.Add([] {});
  onLevelEnd.Add([] {});
}

void GameObserver::RegisterObserver(IObserver& observer) {
  onLevelEnd.Add(&observer, &IObserver::LevelEnd);
  onInitializeObserver.Add(&observer, &IObserver::InitializeObserver);
  // Earlier observers are called again too: after three registrations the first has been called
  // three times.
  onInitializeObserver();
}

void GameObserver::DeleteObserver(IObserver& observer) {
  onLevelEnd.Remove(&observer, &IObserver::LevelEnd);
  onInitializeObserver.Remove(&observer, &IObserver::InitializeObserver);
}

}  // namespace game::level
