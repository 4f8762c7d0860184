/*
 * Builds passengers from named templates and plays their animations through animator triggers.
 * InstantiatePassenger writes the template's name onto the view it returns, and Clone reads that
 * name back to build another passenger, so a view made any other way needs templateName set before
 * it can be cloned.
 */
#include "game/taxi/cutscene/passenger_view.h"

#include <stdexcept>

#include "engine/anim/animator.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace game::taxi {

const char* PassengerTrigger(PassengerAnimations animation) {
  switch (animation) {
    case PassengerAnimations::Idle:
      return "idle";
    case PassengerAnimations::Walk:
      return "walk";
    case PassengerAnimations::GetIntoCar:
      return "intoCar";
    case PassengerAnimations::SittingIdle:
      return "sittingIdle";
    case PassengerAnimations::SittingAngry:
      return "sittingAngry";
    case PassengerAnimations::SittingHappy:
      return "sittingHappy";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer; DoAnimation
  // takes the empty name to mean there is nothing to play.
  return "";
}

void PassengerView::DoAnimation(PassengerAnimations animation) {
  const char* trigger = PassengerTrigger(animation);
  if (anim == nullptr || *trigger == '\0') return;
  anim->SetTrigger(trigger);
}

PassengerView* PassengerView::Clone() const {
  return &InstantiatePassenger(templateName, Object().GetScene());
}

PassengerView& InstantiatePassenger(const std::string& name, engine::Scene& scene,
                                    engine::Transform* parent) {
  auto& resources = scene.Manager().GetEngine().GetResources();
  if (!resources.HasTemplate(name))
    throw std::runtime_error("passenger template not found: " + name);
  engine::SceneObject& object = resources.Instantiate(name, scene, parent);
  auto* view = object.Attached<PassengerView>();
  if (view == nullptr) {
    // By now the object already stands in the scene, so it has to go before the throw; the caller
    // gets no handle with which to remove it.
    scene.Manager().Destroy(object);
    throw std::runtime_error("passenger template " + name + " builds no PassengerView");
  }
  view->templateName = name;
  return *view;
}

}  // namespace game::taxi
