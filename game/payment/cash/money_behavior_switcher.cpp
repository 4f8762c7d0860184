/*
 * Chooses a note's release behaviour by whether it is over the drop area. Entering the trigger
 * gives it the drop behaviour and leaving gives it the flight back; the behaviour is only handed
 * over here, not performed. The zone object is switched on and off alongside.
 */
#include "game/payment/cash/money_behavior_switcher.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/payment/cash/money_view.h"

namespace game::payment::cash {
namespace {

MoneyView* NoteOf(engine::physics::Collider& collider) {
  return collider.Object().AttachedInParent<MoneyView>(true);
}

}  // namespace

void SpriteZoneController::CatchZoneControl(bool active) {
  if (zone != nullptr) zone->SetActive(active);
}

void MoneyBehaviorSwitcher::Initialize() {
  // Until this has run the factory is empty, and trigger events switch the zone but give notes no
  // behaviour.
  behaviorFactory_.emplace();
}

void MoneyBehaviorSwitcher::OnTriggerBegin(engine::physics::Collider& other) {
  // This comes before the note check, so a collider that belongs to no note switches the zone too.
  if (zoneController != nullptr) zoneController->CatchZoneControl(true);
  if (MoneyView* note = NoteOf(other); note != nullptr && behaviorFactory_)
    note->SetBehavior(behaviorFactory_->GenerateDropBehavior(*note));
}

void MoneyBehaviorSwitcher::OnTriggerEnd(engine::physics::Collider& other) {
  if (zoneController != nullptr) zoneController->CatchZoneControl(false);
  if (MoneyView* note = NoteOf(other); note != nullptr && behaviorFactory_)
    note->SetBehavior(behaviorFactory_->GenerateBackToStackBehavior(*note));
}

}  // namespace game::payment::cash
