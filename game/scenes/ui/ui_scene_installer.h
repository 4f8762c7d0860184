#pragma once

#include "engine/di/context.h"

namespace game::scenes {

// The interface scene's own composition, in order: the support messenger (a mail to the
// setting "support.email"), the window models (the in-game screen's, the victory window's,
// the main screen's and the restart window's), the HUD (its view found in the scene, its
// model, its controller to itself and its hooks) and the coin picker found in the scene; one
// shared instance each.
class UiSceneInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::scenes
