#pragma once

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/ui_transform.h"

// Show and hide animations of the common library's windows and banners, played by an
// animator on the window's root on the unscaled clock (windows stay alive while the game is
// paused). The root gets a group whose alpha the animation drives.
namespace game::common::ui_kit {

inline constexpr const char* kAppear = "Appear";
inline constexpr const char* kDisappear = "Disappear";
inline constexpr const char* kEmpty = "Empty";

// A window: "Appear" fades the root in and grows its child "Box" from 90 % to full size,
// "Disappear" the reverse, "Empty" keeps it hidden.
inline constexpr float kWindowAppearSeconds = 0.28f;
inline constexpr float kWindowDisappearSeconds = 0.22f;
std::shared_ptr<const engine::anim::Controller> WindowAnimation();

// A banner: "Appear" slides the root's child "Body" down into place, holds it for `stay`
// seconds and slides it back up; "Empty" keeps it hidden.
inline constexpr float kBannerSlideSeconds = 0.3f;
std::shared_ptr<const engine::anim::Controller> BannerAnimation(float stay);

// Gives `root` a transparent group and an animator of `controller` in the "Empty" state.
engine::anim::Animator& Animate(engine::ui::UiTransform& root,
                                std::shared_ptr<const engine::anim::Controller> controller);

// Plays `state` from its start and poses it at once; returns its clip's length in seconds
// (0 for an absent animator or an unknown state).
float Play(engine::anim::Animator* animator, const std::string& state);
// Plays `state` and completes once its clip has run on the unscaled clock (at once for an
// absent animator or an unknown state).
engine::async::Task<> PlayAndWait(engine::anim::Animator* animator, const std::string& state);

}  // namespace game::common::ui_kit
