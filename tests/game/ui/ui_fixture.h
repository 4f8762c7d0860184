#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/di/container.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/elements.h"

namespace nf_test {

// An engine on the virtual clock with the asynchronous runtime and tweens, one open scene
// with a canvas, and a container over that scene.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine::async::Scheduler::Attach(engine_);
    engine::tween::TweenManager::Attach(engine_);
    engine_.Scenes().RegisterScene("Test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Test");
    canvas_ = &engine::ui::CreateCanvas(*scene_, "Canvas", {1080.0f, 1920.0f}, 0.5f);
    root_ = canvas_->Attached<engine::ui::UiTransform>();
    container_ = std::make_unique<engine::di::Container>(nullptr, scene_, "Test");
  }
  ~UiTest() override {
    container_.reset();
    engine_.Shutdown();
  }

  // Frames of 1/60 s until `seconds` have passed.
  void Run(float seconds) { engine_.RunFor(seconds); }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
  engine::ui::Canvas* canvas_ = nullptr;
  engine::ui::UiTransform* root_ = nullptr;
  std::unique_ptr<engine::di::Container> container_;
};

}  // namespace nf_test
