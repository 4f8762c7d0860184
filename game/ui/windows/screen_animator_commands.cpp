/*
 * Starts the animation through a reference read at Execute, so an animator destroyed since the
 * command was made yields a completed task.
 */
#include "game/ui/windows/screen_animator_commands.h"

namespace game::ui {

engine::async::Task<> ShowScreenAnimatorCommand::Execute() {
  if (ScreenAnimator* animator = screenAnimator_.Get()) return animator->AnimateShow();
  return engine::async::CompletedTask();
}

engine::async::Task<> HideScreenAnimatorCommand::Execute() {
  if (ScreenAnimator* animator = screenAnimator_.Get()) return animator->AnimateHide();
  return engine::async::CompletedTask();
}

}  // namespace game::ui
