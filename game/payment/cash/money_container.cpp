/*
 * Resets the notes and switches them on or off by passing each call from the suitcase to its
 * stacks and from each stack to its notes, in list order.
 */
#include "game/payment/cash/money_container.h"

#include "game/payment/cash/money_behavior.h"
#include "game/payment/cash/money_view.h"

namespace game::payment::cash {

engine::async::Task<> MoneySubContainer::Prepare(const SuitcaseConfiguration& config,
                                                 const vehicles::BoundsZone& boundsZone) {
  const MoneyBehaviorFactory factory;
  for (MoneyView* note : storedMoney) {
    auto behavior = factory.GenerateBackToStackBehavior(*note);
    // Must run before SetBehavior: it stops the tweens of the behaviour the note still holds, and
    // could not find them once that behaviour is replaced.
    note->Prepare(config, *this, boundsZone);
    note->SetBehavior(std::move(behavior));
  }
  return engine::async::CompletedTask();
}

void MoneySubContainer::EnableMoney(bool enable) {
  for (MoneyView* note : storedMoney) {
    note->CanPickUp = enable;
    // CanPickUp is already false here; Drop ignores a note that is not held.
    if (!enable) note->Drop();
  }
}

engine::async::Task<> MoneyContainer::Prepare(const SuitcaseConfiguration& config,
                                              const vehicles::BoundsZone& boundsZone) {
  // Both complete at once.
  for (MoneySubContainer* stack : subContainers) stack->Prepare(config, boundsZone).Forget();
  return engine::async::CompletedTask();
}

void MoneyContainer::MoneyControl(bool enable) {
  for (MoneySubContainer* stack : subContainers) stack->EnableMoney(enable);
}

}  // namespace game::payment::cash
