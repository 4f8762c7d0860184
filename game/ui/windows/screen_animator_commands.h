/*
 * Wraps a ScreenAnimator's two animations as commands made by a factory, which lets a view play
 * them without checking whether it has an animator.
 */
#pragma once

#include "engine/async/task.h"
#include "engine/scene/ref.h"
#include "game/ui/windows/screen_animator.h"

namespace game::ui {

// One run of a window's show or hide animation. Without an animator it completes at once.
class BaseScreenAnimatorCommand {
 public:
  virtual ~BaseScreenAnimatorCommand() = default;
  virtual engine::async::Task<> Execute() = 0;
};

class ShowScreenAnimatorCommand final : public BaseScreenAnimatorCommand {
 public:
  explicit ShowScreenAnimatorCommand(ScreenAnimator* screenAnimator)
      : screenAnimator_(screenAnimator) {}
  // Not a coroutine: it hands back the animator's own task, so a temporary command may be gone
  // before that task ends.
  engine::async::Task<> Execute() override;

 private:
  engine::Ref<ScreenAnimator> screenAnimator_;
};

class HideScreenAnimatorCommand final : public BaseScreenAnimatorCommand {
 public:
  explicit HideScreenAnimatorCommand(ScreenAnimator* screenAnimator)
      : screenAnimator_(screenAnimator) {}
  engine::async::Task<> Execute() override;

 private:
  engine::Ref<ScreenAnimator> screenAnimator_;
};

class ScreenAnimatorCommandFactory {
 public:
  explicit ScreenAnimatorCommandFactory(ScreenAnimator* screenAnimator)
      : screenAnimator_(screenAnimator) {}
  ShowScreenAnimatorCommand CreateShowScreenCommand() const {
    return ShowScreenAnimatorCommand(screenAnimator_);
  }
  HideScreenAnimatorCommand CreateHideScreenCommand() const {
    return HideScreenAnimatorCommand(screenAnimator_);
  }

 private:
  // May be null; the commands made from it then complete at once. Each command wraps it in a Ref
  // of its own.
  ScreenAnimator* screenAnimator_;
};

}  // namespace game::ui
