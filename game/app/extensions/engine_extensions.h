#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/scene/transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_transform.h"

namespace game::app {

class EngineExtensions {
 public:
  EngineExtensions() = delete;

  // Plays the state `clipName`, then waits (a real-time timer, not cancellable) the length
  // of the controller's first clip of that exact name times the animator's current speed,
  // in whole milliseconds. Without such a clip it fails with "Not found clip : <clipName> in
  // animator : <object name>" (the state has been told to play already).
  static engine::async::Task<> PlayAwaitable(engine::anim::Animator& animator,
                                             std::string clipName);

  // Activates or deactivates the transform's scene object.
  static void SetActive(engine::Transform& transform, bool active);

  // Reparents (keeping the world placement), then resets local rotation, position and scale
  // in that order.
  static void SetParentWithResetPosition(engine::Transform& transform, engine::Transform* parent);

  // The content position that brings `child` into view: after bringing the rectangles up to
  // date, -(viewport local xy + child local xy).
  static glm::vec2 FitIntoView(engine::ui::ScrollView& instance, engine::ui::UiTransform& child);
};

}  // namespace game::app
