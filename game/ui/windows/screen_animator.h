#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game::ui {

// Plays a window's show and hide animations on its animators and reports when each has had
// its time. The lengths are those of the longest clip named "show" (and "hide") over all
// animators; Validate recomputes them after the list changes.
class ScreenAnimator : public engine::Component {
 public:
  static constexpr const char* ANIM_SHOW = "show";
  static constexpr const char* ANIM_HIDE = "hide";
  // The animators' trigger names for the two clips.
  static constexpr const char* Show = ANIM_SHOW;
  static constexpr const char* Hide = ANIM_HIDE;

  std::vector<engine::Ref<engine::anim::Animator>> windowAnimators;
  float showLength = 0.0f;
  float hideLength = 0.0f;
  // Raised when the show (hide) time has elapsed; each starts with a no-op listener.
  engine::Event<> onShow;
  engine::Event<> onHide;

  ScreenAnimator();

  void SetAnimators(std::vector<engine::Ref<engine::anim::Animator>> animators);
  void Validate();

  // Sets the trigger on every animator, waits its length (cancellable by the root token),
  // then raises the event on the main thread while the game is still running.
  engine::async::Task<> AnimateShow();
  engine::async::Task<> AnimateHide();

 private:
  engine::async::Task<> InnerSetTrigger(const char* trigger, float delay, engine::Event<>& event);
  static float LongestClip(const std::vector<engine::Ref<engine::anim::Animator>>& animators,
                           const char* name);
};

}  // namespace game::ui
