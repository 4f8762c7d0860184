/*
 * Gives game tests a full engine whose time moves only as the test runs frames, with the scheduler
 * and tweens attached before the scene opens. Its data goes to a temporary directory named after
 * the process, so test processes running side by side do not share files.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"

// An engine on the virtual clock with the asynchronous runtime and one open scene.
class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() /
                ("nightfare-app-tests-" + std::to_string(::getpid()));
    o.contentDir = NF_CONTENT_DIR;  // the game scene reads the shipped city
    engine_ = std::make_unique<engine::Engine>(o);
    engine::async::Scheduler::Attach(*engine_);
    engine::tween::TweenManager::Attach(*engine_);
    engine_->Scenes().RegisterScene("Test", [](engine::Scene&) {});
    scene_ = engine_->Scenes().LoadScene("Test");
  }
  ~AppTest() override {
    // The engine goes first, so its data directory is no longer in use when it is removed.
    engine_.reset();
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("nightfare-app-tests-" + std::to_string(::getpid())),
                                ignored);
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene_ = nullptr;
};
