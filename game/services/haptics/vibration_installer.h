#pragma once

#include "engine/di/context.h"

namespace game::haptics {

// The vibration switch's composition: VibrationController, one shared instance made when its
// container is composed and initialised with it (so the stored switch is read at start).
// Installed in the project container.
class VibrationInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::haptics
