#pragma once

#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "game/persistence/save/data_container.h"

namespace game::app {

// Saves the game when the application loses focus and when its scene object goes.
class GameController final : public engine::Component, public engine::di::IInjectable {
 public:
  void Inject(engine::di::Container& container) override;
  void Construct(persistence::DataContainer& dataContainer) { dataContainer_ = &dataContainer; }

 protected:
  void OnFocusChanged(bool hasFocus) override;
  void OnDestroy() override;

 private:
  persistence::DataContainer* dataContainer_ = nullptr;
};

}  // namespace game::app
