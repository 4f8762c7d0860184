/*
 * Carries out what a note does on release: fall as a physics body, or fly back to its stack. The
 * factory makes either behaviour as a shared object bound to one note.
 */
#include "game/payment/cash/money_behavior.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/payment/cash/money_view.h"

namespace game::payment::cash {

void MoneyDropBehavior::PerformBehavior() {
  view_->MyColl()->SetIsTrigger(false);
  view_->MyRb()->SetIsKinematic(false);
}

void MoneyBackToStackBehavior::PerformBehavior() {
  namespace tween = engine::tween;
  // Ends an earlier flight of this behaviour, so that its tweens do not compete with the new ones.
  tween::TweenManager::Current().KillById(this);
  engine::Transform& transform = view_->GetTransform();
  // Move and turn run together, ending at the stack position with no local rotation. The kill
  // callback holds a shared pointer, so the address used as id stays valid during the flight;
  // shared_from_this needs the ownership make_shared sets up.
  tween::MakeSequence()
      .Append(tween::Move(transform, view_->StartPos(), view_->Duration()))
      .Join(tween::LocalRotate(transform, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), view_->Duration()))
      .SetId(this)
      .KillWith(view_->Object().Life())
      .OnKill([keep = shared_from_this()] {});
}

std::shared_ptr<IMoneyBehavior> MoneyBehaviorFactory::GenerateDropBehavior(MoneyView& view) const {
  return std::make_shared<MoneyDropBehavior>(view);
}

std::shared_ptr<IMoneyBehavior> MoneyBehaviorFactory::GenerateBackToStackBehavior(
    MoneyView& view) const {
  return std::make_shared<MoneyBackToStackBehavior>(view);
}

}  // namespace game::payment::cash
