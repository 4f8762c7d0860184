#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace engine::anim {
class Animator;
}

namespace game::taxi {

enum class PassengerAnimations {
  Idle = 0,
  Walk,
  GetIntoCar,
  SittingIdle,
  SittingAngry,
  SittingHappy
};

// The trigger that an animation sets on the passenger's animator; empty for other values.
const char* PassengerTrigger(PassengerAnimations animation);

// A passenger made by a template. `anim` is its animator (may be none); `templateName` names
// the template that built it, so that a copy is built afresh.
class PassengerView : public engine::Component {
 public:
  engine::anim::Animator* anim = nullptr;
  std::string templateName;

  void DoAnimation(PassengerAnimations animation);

  // A new copy of this passenger, built by its template as a new object at the scene root,
  // and its view. Throws std::runtime_error when the template is unknown or builds no view.
  PassengerView* Clone() const;
};

// Builds the passenger template `name` in `scene` (under `parent` when given) and returns its
// view. Throws std::runtime_error when the template is unknown or builds no PassengerView.
PassengerView& InstantiatePassenger(const std::string& name, engine::Scene& scene,
                                    engine::Transform* parent = nullptr);

}  // namespace game::taxi
