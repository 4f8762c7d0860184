/*
 * Gives each tween test a fresh engine with a tween manager attached, plus a trace in which
 * callbacks record what ran and in which frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"

// An engine on the virtual clock with one open scene.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "nightfare-tween-tests";
    engine_ = std::make_unique<engine::Engine>(o);
    engine::tween::TweenManager::Attach(*engine_);
    engine_->Scenes().RegisterScene("Test", [](engine::Scene&) {});
    scene_ = engine_->Scenes().LoadScene("Test");
  }
  engine::tween::TweenManager& Manager() { return engine::tween::TweenManager::Current(); }
  float Now() const { return engine_->GetClock().Time(); }
  // A callback that marks "complete" in frame 10 adds "complete@10", so a single comparison checks
  // both order and timing.
  void Mark(const std::string& what) {
    trace_.push_back(what + "@" + std::to_string(engine_->GetClock().FrameCount()));
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene_ = nullptr;
  std::vector<std::string> trace_;
};
