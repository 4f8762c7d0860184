/*
 * Triggers a window's animations and waits as long as the longest matching clip; the wait is a
 * timer, not a signal from the animators. After a change to the list, Validate must run before the
 * next AnimateShow or AnimateHide, because these pass on the stored lengths.
 */
#include "game/ui/windows/screen_animator.h"

#include <algorithm>
#include <functional>

#include "engine/async/delay.h"
#include "game/app/extensions/cancellation_source_root.h"
#include "game/app/extensions/extended_tasks.h"

namespace game::ui {

ScreenAnimator::ScreenAnimator() {
  onShow.Add([] {});
  onHide.Add([] {});
}

void ScreenAnimator::SetAnimators(std::vector<engine::Ref<engine::anim::Animator>> animators) {
  windowAnimators = std::move(animators);
  Validate();
}

void ScreenAnimator::Validate() {
  showLength = LongestClip(windowAnimators, ANIM_SHOW);
  hideLength = LongestClip(windowAnimators, ANIM_HIDE);
}

float ScreenAnimator::LongestClip(const std::vector<engine::Ref<engine::anim::Animator>>& animators,
                                  const char* name) {
  // Clips named "show" of 0.3 and 0.5 give 0.5; with no match, or no animators, the length is 0.
  float longest = 0.0f;
  for (const auto& animator : animators) {
    if (!animator) continue;
    for (const auto& clip : animator->AnimationClips()) {
      if (clip.name == name) longest = std::max(longest, clip.length);
    }
  }
  return longest;
}

engine::async::Task<> ScreenAnimator::AnimateShow() {
  return InnerSetTrigger(Show, showLength, onShow);
}

engine::async::Task<> ScreenAnimator::AnimateHide() {
  return InnerSetTrigger(Hide, hideLength, onHide);
}

engine::async::Task<> ScreenAnimator::InnerSetTrigger(const char* trigger, float delay,
                                                      engine::Event<>& event) {
  for (const auto& animator : windowAnimators) {
    if (animator) animator->SetTrigger(trigger);
  }
  auto wait = engine::async::Delay(delay, engine::async::TimeKind::Scaled,
                                   app::CancellationSourceRoot::Token());
  // The event is a member of this component and is captured by reference, so the callback checks
  // this life before touching it. Nothing after the await uses the component either.
  const std::weak_ptr<const char> life = Life();
  // Built outside the await: the callback must not be a temporary of the await expression.
  std::function<void()> raise = [life, &event] {
    if (!life.expired()) event();
  };
  auto raised = app::ExtendedTasks::ContinueWithCurrentContext(wait, std::move(raise));
  co_await raised;
}

}  // namespace game::ui
