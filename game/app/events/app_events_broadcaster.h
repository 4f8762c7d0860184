#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace game::app {

// Relays the application's focus and pause notices. Its scene object survives scene
// changes.
class AppEventsBroadcaster final : public engine::Component {
 public:
  engine::Event<bool> ApplicationFocus;  // hasFocus
  engine::Event<bool> ApplicationPause;  // paused

 protected:
  void OnCreate() override;
  void OnFocusChanged(bool hasFocus) override { ApplicationFocus(hasFocus); }
  void OnPauseChanged(bool paused) override { ApplicationPause(paused); }
};

}  // namespace game::app
