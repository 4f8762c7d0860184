#include "game/services/haptics/vibration_installer.h"

#include "engine/di/container.h"
#include "game/services/haptics/vibration_controller.h"

namespace game::haptics {

void VibrationInstaller::InstallBindings(engine::di::Container& container) {
  // Under its hook too: a binding as the class alone would never be initialised.
  container.BindInterfacesAndSelfTo<VibrationController>().AsSingle().NonLazy();
}

}  // namespace game::haptics
