#pragma once

#include "engine/di/context.h"
#include "game/services/haptics/vibration_controller.h"

namespace game::haptics {

// Binds the vibration switch: one shared instance, made eagerly, reachable as itself; its
// initialise hook reads the stored switch.
class VibrationInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override {
    container.BindSelfAndInterfaces<VibrationController>().Shared().Eager();
  }
};

}  // namespace game::haptics
