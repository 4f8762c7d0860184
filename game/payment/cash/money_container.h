#pragma once

#include <vector>

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "game/payment/cash/suitcase_config.h"

namespace game::vehicles {
class BoundsZone;
}

namespace game::payment::cash {

class MoneyView;

// One stack of notes; every note of it rests at the stack's own position.
class MoneySubContainer : public engine::Component {
 public:
  std::vector<MoneyView*> storedMoney;  // set by the scene builder

  // Every note, in list order, back on the stack with a new return-to-stack behaviour.
  engine::async::Task<> Prepare(const SuitcaseConfiguration& config,
                                const vehicles::BoundsZone& boundsZone);
  void EnableMoney(bool enable);
};

// All the stacks of the suitcase.
class MoneyContainer : public engine::Component {
 public:
  std::vector<MoneySubContainer*> subContainers;  // set by the scene builder

  engine::async::Task<> Prepare(const SuitcaseConfiguration& config,
                                const vehicles::BoundsZone& boundsZone);
  // Sets CanPickUp on every note; disabling lets go of a note that is held.
  void MoneyControl(bool enable);
};

}  // namespace game::payment::cash
