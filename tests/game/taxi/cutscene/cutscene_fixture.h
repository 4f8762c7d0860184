#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "game/scenes/cutscene/cutscene_rig.h"
#include "game/taxi/cutscene/cutscene_view.h"
#include "game/taxi/cutscene/passenger_assets.h"
#include "game/taxi/cutscene/passengers_controller.h"

namespace game::taxi::testing {

constexpr float kFrame = 1.0f / 60.0f;

// The cutscene rig in an open scene on the virtual clock, with the timings of the example
// cutscene (0.5, 2, 0.3, 0.4, 1: the door closes at 4.2 s).
class CutsceneTest : public ::testing::Test {
 protected:
  CutsceneTest() {
    engine::async::Scheduler::Attach(engine_);
    engine::tween::TweenManager::Attach(engine_);
    engine_.Scenes().RegisterScene("test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("test");
    rig_ = scenes::BuildCutsceneRig(*scene_);
    config_->currentConfig = {0.5f, 2.0f, 1.0f, 0.3f, 0.4f, glm::vec3(0.5f)};
    passengers_->passengers = {"Passenger.office", "Passenger.student", "Passenger.builder"};
    rig_.view->DoInitialize(passengers_, config_);
  }

  float Now() { return static_cast<float>(engine_.GetClock().TimeAsDouble()); }

  // Runs frames until `done` holds or `seconds` pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
    const float end = Now() + seconds;
    while (!done()) {
      if (Now() > end) return false;
      engine_.RunFrame(kFrame);
    }
    return true;
  }

  // Live passenger copies under the passengers controller (active ones only with `active`).
  int WalkingCopies(bool activeOnly = false) const {
    int n = 0;
    for (engine::Transform* child : rig_.passengers->GetTransform().Children()) {
      if (child->Object().IsDestroyed()) continue;
      if (activeOnly && !child->Object().ActiveSelf()) continue;
      if (child->Object().Attached<PassengerView>() != nullptr) ++n;
    }
    return n;
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
  scenes::CutsceneRig rig_;
  std::shared_ptr<PassengerConfig> config_ = std::make_shared<PassengerConfig>();
  std::shared_ptr<PassengersContainer> passengers_ = std::make_shared<PassengersContainer>();
};

}  // namespace game::taxi::testing
