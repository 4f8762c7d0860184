/*
 * Sets the frame rate on the current engine's clock from the cached weak-device answer; a later
 * Refresh of that answer does not change the rate by itself.
 */
#include "game/app/lifecycle/quality_controller.h"

#include "engine/scene/engine.h"
#include "game/app/lifecycle/is_device_weak_checker.h"

namespace game::app {

void QualityController::UpdateTargetFrameRate() {
  engine::Engine::Current().GetClock().SetTargetFrameRate(IsDeviceWeakChecker::IsDeviceWeak() ? 30
                                                                                              : 60);
}

}  // namespace game::app
