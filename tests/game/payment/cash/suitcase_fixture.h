#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/di/context.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "game/payment/cash/cash_counter.h"
#include "game/payment/cash/money_container.h"
#include "game/payment/cash/money_view.h"
#include "game/payment/cash/suitcase_view.h"
#include "game/payment/mini_game.h"
#include "game/scenes/suitcase/suitcase_builder.h"
#include "game/services/haptics/haptic_feedback.h"
#include "tests/engine/core/temp_folder.h"

namespace game::payment::cash::testing {

// The shipped suitcase in a scene of its own, composed by its installer, seen through the
// case camera on a 1280 x 720 null screen, with pointer presses reaching the notes and
// haptics recorded. Everything runs on the virtual clock.
class SuitcaseTest : public ::testing::Test {
 protected:
  SuitcaseTest();
  ~SuitcaseTest() override;

  // Seeds the engine's random numbers so that the next change drawn is `change`.
  void NextChangeIs(int change);
  // Starts a game for `fare` and runs until the lid is open.
  void StartAndOpen(int fare);
  engine::async::Task<> Start(int fare);

  // The note of that value that a press on its stack picks up.
  MoneyView& Note(int rating);
  glm::vec2 Screen(const glm::vec3& world) const;
  glm::vec2 TrayPoint() const;
  glm::vec2 StacksPoint() const;
  // Presses on the note, drags it to `to` over `frames` frames and lets go; then runs
  // `settle` seconds.
  void DragNote(MoneyView& note, glm::vec2 to, float settle = 1.0f, int frames = 20);
  std::string ChangeText() const;
  std::string PaidText() const;
  std::string TotalText() const;
  std::size_t Haptics() const;
  void Frames(int n) { engine_.RunFrames(n); }

  engine::testing::TempFolder folder_;
  engine::Engine engine_;
  engine::render::RenderSystem& render_;
  engine::di::DiSystem& di_;
  std::shared_ptr<haptics::HapticRecorder> haptics_ = std::make_shared<haptics::HapticRecorder>();
  engine::Scene* scene_ = nullptr;
  scenes::BuiltSuitcase built_;
  engine::render::Camera* camera_ = nullptr;
  engine::di::Container* container_ = nullptr;
  ICaseGameController* controller_ = nullptr;
  std::unique_ptr<engine::input::ScriptedInput> script_;
};

}  // namespace game::payment::cash::testing
