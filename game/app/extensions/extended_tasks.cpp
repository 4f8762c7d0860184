/*
 * Treats a missing scheduler as not playing, so callers need no check of their own.
 */
#include "game/app/extensions/extended_tasks.h"

namespace game::app {

bool ExtendedTasks::IsApplicationPlaying() {
  const engine::async::Scheduler* scheduler = engine::async::Scheduler::Find();
  return scheduler != nullptr && scheduler->IsPlaying();
}

}  // namespace game::app
