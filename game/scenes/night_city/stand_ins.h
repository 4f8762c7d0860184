#pragma once

#include "engine/di/context.h"

namespace game::scenes {

// Binds what the day needs and no installer of the scene provided: the pick-up scene and
// the payment mini-games. The stand-ins keep the day playable (a passenger appears at the
// taxi; a payment is taken as made after a short pause) and say so in the log. Runs after
// every other installer of the game scene.
class StandInsInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::scenes
