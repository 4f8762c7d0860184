/*
 * Describes the window and banner motions as animation controllers and runs them on an animator. A
 * controller's pose functions turn normalized clip time into one visibility value from 0 to 1,
 * which drives both the root's alpha and the movement of a named child. A root first goes through
 * Animate, which supplies the group and the animator that the poses need; states are then started
 * by name with Play or PlayAndWait.
 */
#include "game/common/ui_kit/window_animation.h"

#include <algorithm>

#include "engine/async/delay.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_group.h"

namespace game::common::ui_kit {

namespace {

// Eases in and out: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5. The clamp matters to the
// banner, which passes values far above 1 while it holds.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

void SetAlpha(engine::anim::Animator& a, float alpha) {
  if (auto* group = a.Object().Attached<engine::ui::UiGroup>()) group->SetAlpha(alpha);
}

}  // namespace

std::shared_ptr<const engine::anim::Controller> WindowAnimation() {
  // Built on the first call and shared by all windows. That works because the poses keep no state
  // of a window and receive the animator as an argument.
  static const auto controller = [] {
    auto c = std::make_shared<engine::anim::Controller>();
    c->name = "CommonWindow";
    c->AddClip(kAppear, kWindowAppearSeconds, false);
    c->AddClip(kDisappear, kWindowDisappearSeconds, false);
    c->AddClip(kEmpty, 1.0f, true);
    auto pose = [](bool appearing) {
      // The direction is captured by value, since the inner function outlives this call.
      return [appearing](engine::anim::Animator& a, const engine::anim::PoseContext& p) {
        const float t = Smooth(p.normalizedTime);
        // A quarter into "Disappear" the window is still 1 - 0.156 = 0.844 visible.
        const float visible = appearing ? t : 1.0f - t;
        SetAlpha(a, visible);
        // The child is optional: without a "Box" the window just fades.
        if (engine::Transform* box = a.GetTransform().Find("Box")) {
          const float scale = 0.9f + 0.1f * visible;
          box->SetLocalScale({scale, scale, 1.0f});
        }
      };
    };
    c->AddState(kEmpty, kEmpty, [](engine::anim::Animator& a, const engine::anim::PoseContext&) {
      SetAlpha(a, 0);
    });
    c->AddState(kAppear, kAppear, pose(true));
    c->AddState(kDisappear, kDisappear, pose(false));
    c->defaultState = kEmpty;
    return c;
  }();
  return controller;
}

std::shared_ptr<const engine::anim::Controller> BannerAnimation(float stay) {
  // The slide counts twice, in and out: a stay of 2 s gives 2.6 s, and a negative stay counts as 0
  // and gives 0.6 s. The length depends on the argument, so each call builds its own controller.
  const float total = 2.0f * kBannerSlideSeconds + std::max(stay, 0.0f);
  auto c = std::make_shared<engine::anim::Controller>();
  c->name = "CommonBanner";
  c->AddClip(kAppear, total, false);
  c->AddClip(kEmpty, 1.0f, true);
  c->AddState(kEmpty, kEmpty,
              [](engine::anim::Animator& a, const engine::anim::PoseContext&) { SetAlpha(a, 0); });
  c->AddState(kAppear, kAppear,
              [total](engine::anim::Animator& a, const engine::anim::PoseContext& p) {
                const float time = std::clamp(p.normalizedTime, 0.0f, 1.0f) * total;
                const float in = Smooth(time / kBannerSlideSeconds);
                const float out = Smooth((total - time) / kBannerSlideSeconds);
                // The smaller value rules. With a total of 2.6 s, at 0.15 s `in` is 0.5 and `out`
                // is 1; at 1.3 s both are 1; at 2.45 s `out` is 0.5.
                const float visible = std::min(in, out);
                SetAlpha(a, visible);
                engine::Transform* body = a.GetTransform().Find("Body");
                auto* rect = body ? body->Object().Attached<engine::ui::UiTransform>() : nullptr;
                // The offset is a share of the body's own height: 200 high and half visible gives
                // 100.
                if (rect) rect->SetAnchoredPosition({0.0f, (1.0f - visible) * rect->Size().y});
              });
  c->defaultState = kEmpty;
  return c;
}

// An existing group is reused, but an animator is added on each call, so call this once per root.
// The alpha is zeroed here so that nothing shows before the first pose.
engine::anim::Animator& Animate(engine::ui::UiTransform& root,
                                std::shared_ptr<const engine::anim::Controller> controller) {
  engine::SceneObject& object = root.Object();
  auto* group = object.Attached<engine::ui::UiGroup>();
  if (group == nullptr) group = &object.AddComponent<engine::ui::UiGroup>();
  group->SetAlpha(0.0f);
  auto& animator = object.AddComponent<engine::anim::Animator>();
  animator.SetUpdateMode(engine::anim::Animator::UpdateMode::UnscaledTime);
  animator.SetController(std::move(controller));
  return animator;
}

float Play(engine::anim::Animator* animator, const std::string& state) {
  if (animator == nullptr || animator->GetController() == nullptr) return 0.0f;
  const engine::anim::Controller& controller = *animator->GetController();
  const engine::anim::State* found = controller.FindState(state);
  if (found == nullptr) return 0.0f;
  animator->Play(state);
  // Posed now, so that no frame shows the previous state's last pose.
  animator->Advance(0.0f);
  const engine::anim::Clip* clip = controller.FindClip(found->clip);
  // A state whose clip is not found still plays, but reports 0.
  return clip ? clip->length : 0.0f;
}

engine::async::Task<> PlayAndWait(engine::anim::Animator* animator, const std::string& state) {
  // This is a plain function, not a coroutine: the state starts during the call itself, even if
  // the task is awaited later.
  return engine::async::Delay(Play(animator, state), engine::async::TimeKind::Unscaled);
}

}  // namespace game::common::ui_kit
