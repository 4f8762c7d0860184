#pragma once

#include "engine/di/hooks.h"

namespace game::app {

// Fixes the target frame rate once: 30 frames per second on a weak device, 60 otherwise.
class QualityController final : public engine::di::IInitializable {
 public:
  void Initialize() override { UpdateTargetFrameRate(); }

 private:
  static void UpdateTargetFrameRate();
};

}  // namespace game::app
