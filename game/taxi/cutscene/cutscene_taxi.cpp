/*
 * Turns a door animation into an animator trigger: the controller forwards to its view, which
 * looks up the trigger name and sets it, and a missing view or animator makes the call do nothing.
 */
#include "game/taxi/cutscene/cutscene_taxi.h"

#include "engine/anim/animator.h"

namespace game::taxi {

const char* TaxiTrigger(TaxiAnimations animation) {
  switch (animation) {
    case TaxiAnimations::OpenDoor:
      return "open";
    case TaxiAnimations::CloseDoor:
      return "close";
  }
  // Reached only by a value outside the enumerators; DoAnimation then sets no trigger.
  return "";
}

void CutsceneTaxiView::DoAnimation(TaxiAnimations animation) {
  const char* trigger = TaxiTrigger(animation);
  if (anim == nullptr || *trigger == '\0') return;
  anim->SetTrigger(trigger);
}

void CutsceneTaxiController::DoAnimation(TaxiAnimations animation) {
  if (view != nullptr) view->DoAnimation(animation);
}

}  // namespace game::taxi
