#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "game/payment/card/terminal_view.h"
#include "game/taxi/center/car_player_center_view.h"
#include "tests/support/played_game.h"

namespace {

using game::payment::card::TerminalButton;
using game::payment::card::TerminalButtonValues;
using game::payment::card::TerminalView;

// The shipped game scene with every order paid by card: the first order of day 1 is driven,
// then paid by pointer presses on the terminal's keys as the terminal camera shows them.
TEST(PlayedOrderTest, FirstOrderOfTheDayIsPaidOnTheTerminal) {
  nf_test::PlayedGame game;
  ASSERT_NE(game.scene, nullptr);
  ASSERT_NE(game.center, nullptr);
  engine::Engine& engine = game.engine;
  auto* center = game.center;
  auto* terminal = game.scene->FindComponent<TerminalView>();
  ASSERT_NE(terminal, nullptr);
  center->terminalChance = 1.0f;
  auto& model = game.Model();

  // Drive until the passenger pays (at most three minutes of game time).
  ASSERT_TRUE(game.RunUntil([&] { return terminal->Object().ActiveSelf(); }, 60 * 180))
      << "no card payment started";
  EXPECT_TRUE(center->terminalCamera->ActiveSelf());
  EXPECT_FALSE(center->driveCamera->ActiveSelf());
  EXPECT_EQ(terminal->GetTransform().Position(),
            center->terminalTransform->GetTransform().Position());
  const std::string fare = std::to_string(model.GetTotal());
  EXPECT_EQ(terminal->screenView->OrderString(), fare);

  auto* camera = center->terminalCamera->Attached<engine::render::Camera>();
  std::vector<TerminalButton*> keys;
  terminal->buttonsView->Object().AllAttachedInChildren(keys);
  auto press = [&](TerminalButtonValues value) {
    for (TerminalButton* key : keys) {
      if (key->myValue != value) continue;
      const glm::vec3 top = key->GetTransform().TransformPoint({0, 0.014f, 0});
      game.script.Tap(glm::vec2(camera->WorldToScreenPoint(top)));
      engine.RunFrames(5);
      return;
    }
    FAIL() << "no key " << static_cast<int>(value);
  };
  for (char digit : fare) press(static_cast<TerminalButtonValues>(digit - '0'));
  EXPECT_EQ(terminal->screenView->inputField->text, "$" + fare + ",00");
  press(TerminalButtonValues::Confirm);

  // The payment plays out, the terminal goes, the taxi drives on.
  EXPECT_TRUE(game.RunUntil([&] { return !terminal->Object().ActiveSelf(); }, 60 * 15));
  EXPECT_EQ(terminal->screenView->resultScreen->resultText->text, "FINISHED");
  engine.RunFrames(3);
  EXPECT_TRUE(center->driveCamera->ActiveSelf());
  EXPECT_FALSE(center->terminalCamera->ActiveSelf());
  EXPECT_TRUE(game.log.Contains("Terminal mini game started"));
}

}  // namespace
