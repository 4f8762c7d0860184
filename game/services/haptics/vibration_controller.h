#pragma once

#include "engine/core/settings_store.h"
#include "engine/di/container.h"
#include "engine/di/hooks.h"
#include "game/services/haptics/haptic_feedback.h"

namespace game::haptics {

// The player's vibration switch, kept in the settings store under "isVibrationEnabledKey"
// (1 on, 0 off; on when absent). Read once at initialisation, written on every change.
class VibrationController final : public engine::di::IInitializable {
 public:
  static constexpr const char* kVibrationEnabledKey = "isVibrationEnabledKey";

  explicit VibrationController(engine::SettingsStore& settings) : settings_(&settings) {}
  explicit VibrationController(engine::di::Container& container)
      : settings_(&container.GetEngine().Settings()) {}

  void Initialize() override;

  bool IsVibrationEnabled() const { return isVibrationEnabled_; }
  void SetIsVibrationEnabled(bool enabled);

  // Plays the type (no plain vibration) when vibration is on and `isEnabledOnAndroid`.
  void PlayVibration(HapticTypes hapticTypes, bool isEnabledOnAndroid);

 private:
  engine::SettingsStore* settings_;
  bool isVibrationEnabled_ = false;
};

}  // namespace game::haptics
