#pragma once

#include "engine/di/context.h"

namespace game::scenes {

// The interface scene's own composition, in order: the window models (the in-game screen's
// and the victory window's; the main screen's and the restart window's join with their
// windows), the HUD (its view found in the scene, its model, its controller to itself and
// its hooks) and the coin picker found in the scene; one shared instance each. The support
// messenger joins first when it is built.
class UiSceneInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::scenes
