#pragma once

#include <optional>

#include "engine/physics/trigger_handler.h"
#include "engine/scene/component.h"
#include "game/payment/cash/money_behavior.h"

namespace engine {
class SceneObject;
}

namespace game::payment::cash {

// Shows or hides the highlight that marks the drop area.
class SpriteZoneController : public engine::Component {
 public:
  engine::SceneObject* zone = nullptr;  // the highlight, set by the scene builder

  void CatchZoneControl(bool active);
};

// The drop area (a trigger volume): a note inside it drops when released, a note that
// leaves it flies back. The highlight follows any collider that enters or leaves.
class MoneyBehaviorSwitcher : public engine::Component, public engine::physics::ITriggerHandler {
 public:
  SpriteZoneController* zoneController = nullptr;  // set by the scene builder

  void Initialize();

  void OnTriggerBegin(engine::physics::Collider& other) override;
  void OnTriggerEnd(engine::physics::Collider& other) override;

 private:
  std::optional<MoneyBehaviorFactory> behaviorFactory_;
};

}  // namespace game::payment::cash
