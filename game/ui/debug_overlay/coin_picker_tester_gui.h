#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace game::ui {

// Draws the coin tester's two buttons in the debug overlay while the tester on the same
// object asks for them; the overlay is attached the first time it does.
class CoinPickerTesterGui : public engine::Component {
 protected:
  void Update() override;
  void OnDisable() override;

 private:
  engine::EventToken panel_;
};

}  // namespace game::ui
