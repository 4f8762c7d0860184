/*
 * Keeps the vibration switch in memory and in the settings store, and gates haptics on it.
 */
#include "game/services/haptics/vibration_controller.h"

namespace game::haptics {

void VibrationController::Initialize() {
  // Just a stored 1 counts as on; 2 reads as off.
  isVibrationEnabled_ = settings_->GetInt(kVibrationEnabledKey, 1) == 1;
}

void VibrationController::SetIsVibrationEnabled(bool enabled) {
  isVibrationEnabled_ = enabled;
  settings_->SetInt(kVibrationEnabledKey, enabled ? 1 : 0);
}

void VibrationController::PlayVibration(HapticTypes hapticTypes, bool isEnabledOnAndroid) {
  if (isVibrationEnabled_ && isEnabledOnAndroid) HapticFeedback::Play(hapticTypes, false);
}

}  // namespace game::haptics
