/*
 * Runs a lesson with two states, told apart by inTutorial: watching for a car ahead, then frozen
 * until the pointer is held. The freeze works through the engine's time scale, which the whole
 * game shares, so Update has to keep running at scale 0 to notice the touch. The fade of the
 * overlay is a separate component with no link to the lesson in this code.
 */
#include "game/taxi/player/car_player_tutorial.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/ui_group.h"
#include "game/taxi/player/car_movement.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/component_caster.h"

namespace game::taxi {

void CarPlayerTutorial::OnCreate() {
  if (GetEngine().Settings().GetInt(kSettingsKey) > 0) {
    // Returning here also skips the lookups below, so if carView or caster was left empty, an
    // Update before the removal does nothing.
    GetEngine().Scenes().Destroy(*this);
    return;
  }
  if (carView == nullptr) carView = Attached<vehicles::CarView>();
  if (caster == nullptr) caster = Attached<vehicles::ComponentCaster>();
}

void CarPlayerTutorial::Update() {
  if (carView == nullptr || caster == nullptr || !carView->IsEngineCarStarted()) return;
  engine::Engine& engine = GetEngine();
  if (inTutorial) {
    if (!engine::input::Input::Of(engine).PointerHeld()) return;
    engine.Settings().SetInt(kSettingsKey, 1);
    engine.Settings().Save();
    engine.GetClock().SetTimeScale(1.0f);
    inTutorial = false;
    onHide();
    engine.Scenes().Destroy(*this);
    return;
  }
  if (CarAheadSameWay(*caster, *carView, castDistance)) {
    engine::log::Info("Tutorial");
    engine.GetClock().SetTimeScale(0.0f);
    inTutorial = true;
    onShow();
  }
}

void CarTutorialAnimator::Show() {
  FadeTo(1.0f);
}

void CarTutorialAnimator::Hide() {
  FadeTo(0.0f);
}

void CarTutorialAnimator::FadeTo(float alpha) {
  if (group == nullptr) return;
  // Stops a fade still under way; otherwise Show followed quickly by Hide would leave two tweens
  // pulling the same alpha towards 1 and 0.
  engine::tween::TweenManager::Attach(GetEngine()).KillByTarget(group);
  engine::tween::Fade(*group, alpha, animationTime).SetUnscaled();
}

}  // namespace game::taxi
