/*
 * Checks how haptic requests are spaced in time, turned into vibration types and switched off.
 * Requests enter a static queue that drains as engine frames run, and what plays ends up in a
 * recorder set as the backend, with its time and type. Queue, switch and backend are shared by the
 * whole process, so the fixture sets them up afresh for each test. The last two tests cover the
 * stored on/off setting and a controller made by the dependency container.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/async/scheduler.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "game/services/haptics/haptic_feedback.h"
#include "game/services/haptics/haptic_queue.h"
#include "game/services/haptics/vibration_controller.h"
#include "game/services/haptics/vibration_installer.h"

using namespace game::haptics;

namespace {

class HapticsTest : public ::testing::Test {
 protected:
  HapticsTest() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "nightfare-haptics-tests";
    engine_ = std::make_unique<engine::Engine>(o);
    engine::async::Scheduler::Attach(*engine_);
    // The queue and the switch below are static, so whatever an earlier test left in them would
    // leak into this one.
    HapticQueue::Reset();
    VibrationsWrapper::SetHapticActive(true);
    HapticFeedback::SetBackend(recorder_);
  }
  // The backend is static too; clearing it keeps later code from playing into this test's
  // recorder.
  ~HapticsTest() override { HapticFeedback::SetBackend(nullptr); }

  // Milliseconds of each vibration after the first, and their types.
  std::vector<long> Offsets() const {
    std::vector<long> out;
    const auto entries = recorder_->Entries();
    // Rounding to whole milliseconds hides the small errors of summed frame times. With no entries
    // the loop does not run, so the first one is not touched.
    for (const auto& e : entries) out.push_back(std::lround((e.time - entries[0].time) * 1000.0));
    return out;
  }
  std::vector<HapticTypes> Types() const {
    std::vector<HapticTypes> out;
    for (const auto& e : recorder_->Entries()) out.push_back(e.type);
    return out;
  }

  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<HapticRecorder> recorder_ = std::make_shared<HapticRecorder>();
};

}  // namespace

TEST_F(HapticsTest, FiveRequestsInOneFramePlayFourSpacedVibrations) {
  engine_->RunFrame(0.01f);
  // The first request plays inside its call, three wait in the queue and the fifth is dropped,
  // which leaves four vibrations.
  for (int i = 0; i < 5; ++i) HapticQueue::EnqueueHaptic(ImpactValue::ImpactLight);
  EXPECT_EQ(recorder_->Entries().size(), 1u);  // the first plays inside the call
  EXPECT_EQ(HapticQueue::QueuedCount(), 3u);
  // 30 frames of 10 ms cover 300 ms, twice what the last vibration at 150 ms needs.
  engine_->RunFrames(30, 0.01f);
  EXPECT_EQ(Offsets(), (std::vector<long>{0, 50, 100, 150}));
  EXPECT_FALSE(recorder_->Entries()[0].fallbackToVibration);
}

TEST_F(HapticsTest, ARequestWhileTheDrainWaitsPlaysWhenTheWaitEnds) {
  engine_->RunFrame(0.01f);
  HapticQueue::EnqueueHaptic(ImpactValue::ImpactLight);
  engine_->RunFrame(0.01f);  // 10 ms later
  HapticQueue::EnqueueHaptic(ImpactValue::ImpactHeavy);
  // The second request came 10 ms after the first, so it waits the remaining 40 ms and plays at 50
  // ms.
  engine_->RunFrames(10, 0.01f);
  EXPECT_EQ(Offsets(), (std::vector<long>{0, 50}));
  EXPECT_EQ(Types(),
            (std::vector<HapticTypes>{HapticTypes::LightImpact, HapticTypes::HeavyImpact}));
}

TEST_F(HapticsTest, ALongFrameStretchesTheSpacing) {
  engine_->RunFrame(0.08f);
  HapticQueue::EnqueueHaptic(ImpactValue::ImpactMedium);
  HapticQueue::EnqueueHaptic(ImpactValue::ImpactMedium);
  // A wait can end on a frame and not between two, so with 80 ms frames the 50 ms spacing becomes
  // 80 ms.
  engine_->RunFrames(3, 0.08f);
  EXPECT_EQ(Offsets(), (std::vector<long>{0, 80}));
}

TEST_F(HapticsTest, SwitchOffDrainsSilentlyAndOtherValuesPlayLight) {
  VibrationsWrapper::SetHapticActive(false);
  // With the switch off, requests still leave the queue but do not reach the recorder.
  for (int i = 0; i < 3; ++i) HapticQueue::EnqueueHaptic(ImpactValue::ImpactHeavy);
  engine_->RunFrames(20, 0.01f);
  EXPECT_TRUE(recorder_->Entries().empty());
  EXPECT_EQ(HapticQueue::QueuedCount(), 0u);

  VibrationsWrapper::SetHapticActive(true);
  // No frame runs between this call and the check, so the silent drain must have ended for the
  // request to play at once.
  HapticQueue::EnqueueHaptic(static_cast<ImpactValue>(7));
  EXPECT_EQ(Types(), std::vector<HapticTypes>{HapticTypes::LightImpact});
}

TEST_F(HapticsTest, ClearDropsWaitingCommands) {
  for (int i = 0; i < 3; ++i) HapticQueue::EnqueueHaptic(ImpactValue::ImpactLight);
  HapticQueue::ClearHapticQueue();
  // 200 ms of frames let the drain finish its wait and find the queue empty. The one entry is the
  // request that played inside its call.
  engine_->RunFrames(20, 0.01f);
  EXPECT_EQ(recorder_->Entries().size(), 1u);
  // The drain has ended; a new request plays at once.
  HapticQueue::EnqueueHaptic(ImpactValue::ImpactLight);
  EXPECT_EQ(recorder_->Entries().size(), 2u);
}

TEST_F(HapticsTest, VibrationSwitchIsStoredAsOneOrZero) {
  engine::SettingsStore settings;
  VibrationController controller(settings);
  controller.Initialize();
  EXPECT_TRUE(controller.IsVibrationEnabled());
  // Of the three calls to PlayVibration one is recorded: this one passes false, and the last comes
  // after the switch is off.
  controller.PlayVibration(HapticTypes::Success, false);
  controller.PlayVibration(HapticTypes::Success, true);
  controller.SetIsVibrationEnabled(false);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(settings.GetInt(VibrationController::kVibrationEnabledKey, -1), 0);
  controller.PlayVibration(HapticTypes::Success, true);
  EXPECT_EQ(Types(), std::vector<HapticTypes>{HapticTypes::Success});

  settings.SetInt(VibrationController::kVibrationEnabledKey, 2);  // only 1 means on
  VibrationController other(settings);
  other.Initialize();
  EXPECT_FALSE(other.IsVibrationEnabled());
}

TEST_F(HapticsTest, InstalledControllerIsMadeAtCompositionAndReadsTheStoredSwitch) {
  // Removes any stored switch, so the check below sees the default and not an older value.
  engine_->Settings().DeleteKey(VibrationController::kVibrationEnabledKey);
  auto& di = engine::di::DiSystem::Attach(*engine_);
  di.ComposeProject({std::make_shared<VibrationInstaller>()});
  // The test does not call Initialize itself, so composing the project must have done it.
  auto* controller = di.Project().TryResolve<VibrationController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->IsVibrationEnabled());  // initialised: on when nothing is stored
  controller->SetIsVibrationEnabled(false);
  EXPECT_EQ(engine_->Settings().GetInt(VibrationController::kVibrationEnabledKey, -1), 0);
}
