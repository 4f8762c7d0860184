/*
 * Small helpers over the engine's animator, transforms and scroll view. PlayAwaitable is a
 * coroutine that suspends on a timer; the others finish their work before they return.
 */
#include "game/app/extensions/engine_extensions.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/async/delay.h"
#include "engine/scene/scene_object.h"

namespace game::app {

namespace {
// Truncation toward zero, saturated at the integer range.
int WholeMilliseconds(float ms) {
  // Casting NaN or an out-of-range float to int is undefined, so those cases are settled before
  // the cast.
  if (std::isnan(ms)) return 0;
  // As a float the int maximum rounds up to 2147483648, so the comparison must include equality to
  // catch the first value that does not fit.
  if (ms >= static_cast<float>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (ms <= static_cast<float>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(ms);
}
}  // namespace

engine::async::Task<> EngineExtensions::PlayAwaitable(engine::anim::Animator& animator,
                                                      std::string clipName) {
  animator.Play(clipName);
  // Last read before the wait below, so nothing depends on the clip once the coroutine is
  // suspended.
  const engine::anim::Clip* clip = nullptr;
  for (const engine::anim::Clip& c : animator.AnimationClips()) {
    if (c.name == clipName) {
      clip = &c;
      break;
    }
  }
  if (!clip) {
    throw std::runtime_error("Not found clip : " + clipName +
                             " in animator : " + animator.Object().Name());
  }
  const int ms = WholeMilliseconds(clip->length * animator.Speed() * 1000.0f);
  co_await engine::async::Delay(std::chrono::milliseconds(ms), engine::async::TimeKind::Unscaled);
}

void EngineExtensions::SetActive(engine::Transform& transform, bool active) {
  transform.Object().SetActive(active);
}

void EngineExtensions::SetParentWithResetPosition(engine::Transform& transform,
                                                  engine::Transform* parent) {
  transform.SetParent(parent);
  // The resets must follow the reparenting, which changes the local values to keep the world
  // placement. The quaternion takes w first, so this is the identity rotation.
  transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  transform.SetLocalPosition(glm::vec3(0.0f));
  transform.SetLocalScale(glm::vec3(1.0f));
}

glm::vec2 EngineExtensions::FitIntoView(engine::ui::ScrollView& instance,
                                        engine::ui::UiTransform& child) {
  engine::ui::UiTransform* viewport = instance.Viewport();
  // Both rectangles are refreshed before either position is read, as the result depends on their
  // current layout.
  if (viewport) viewport->Refresh();
  child.Refresh();
  const glm::vec3 viewportPosition =
      viewport ? viewport->GetTransform().LocalPosition() : glm::vec3(0.0f);
  const glm::vec3 childPosition = child.GetTransform().LocalPosition();
  // A viewport at (10, -5) and a child at (0, -200) give (-10, 205); without a viewport its share
  // is zero.
  return {0.0f - (viewportPosition.x + childPosition.x),
          0.0f - (viewportPosition.y + childPosition.y)};
}

}  // namespace game::app
