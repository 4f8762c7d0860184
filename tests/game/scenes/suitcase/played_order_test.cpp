#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "game/payment/cash/cash_counter.h"
#include "game/payment/cash/money_container.h"
#include "game/payment/cash/money_view.h"
#include "game/payment/cash/suitcase_view.h"
#include "game/taxi/center/car_player_center_view.h"
#include "tests/support/played_game.h"

namespace {

using game::payment::cash::CashCounterController;
using game::payment::cash::MoneySubContainer;
using game::payment::cash::MoneyView;
using game::payment::cash::SuitcaseView;

// The shipped game scene with every order paid in cash: the first order of day 1 is driven,
// then paid by dragging notes from the suitcase into its tray as the case camera shows them.
TEST(PlayedOrderTest, FirstOrderOfTheDayIsPaidFromTheSuitcase) {
  nf_test::PlayedGame game;
  ASSERT_NE(game.scene, nullptr);
  ASSERT_NE(game.center, nullptr);
  engine::Engine& engine = game.engine;
  auto* center = game.center;
  auto* suitcase = game.scene->FindComponent<SuitcaseView>();
  ASSERT_NE(suitcase, nullptr);
  center->terminalChance = 0.0f;
  auto& model = game.Model();

  // Drive until the passenger pays (at most three minutes of game time), then let the lid
  // open.
  ASSERT_TRUE(game.RunUntil([&] { return suitcase->Object().ActiveSelf(); }, 60 * 180))
      << "no cash payment started";
  EXPECT_TRUE(center->caseCamera->ActiveSelf());
  EXPECT_FALSE(center->driveCamera->ActiveSelf());
  EXPECT_EQ(suitcase->GetTransform().Position(),
            center->suitCaseTransform->GetTransform().Position());
  CashCounterController& counter = *suitcase->cashCounter;
  EXPECT_EQ(counter.OrderCost(), model.GetTotal());
  ASSERT_TRUE(game.RunUntil(
      [&] { return suitcase->State() == game::payment::cash::SuitcaseState::Counting; }, 120));

  // Pay the change note by note, largest first, as a player would.
  auto* camera = center->caseCamera->Attached<engine::render::Camera>();
  auto screen = [&](const glm::vec3& p) { return glm::vec2(camera->WorldToScreenPoint(p)); };
  const glm::vec2 tray = screen(counter.GetTransform().Position() + glm::vec3(0, 0.12f, 0));
  std::vector<MoneySubContainer*> stacks = suitcase->moneyContainer->subContainers;
  std::sort(stacks.begin(), stacks.end(), [](MoneySubContainer* a, MoneySubContainer* b) {
    return a->storedMoney.front()->Rating() > b->storedMoney.front()->Rating();
  });
  int drags = 0;
  for (MoneySubContainer* stack : stacks) {
    const int rating = stack->storedMoney.front()->Rating();
    for (std::size_t n = 0; n < stack->storedMoney.size() && counter.Change() >= rating; ++n) {
      game.script.Drag(screen(stack->GetTransform().Position()), tray, 20);
      engine.RunFrames(23);
      engine.RunFor(counter.Change() == rating ? 0.2f : 1.0f);
      ++drags;
    }
  }
  EXPECT_EQ(counter.Change(), 0) << "after " << drags << " notes";
  EXPECT_EQ(counter.view->changeText->text, "CHANGE : 0");

  // The lid closes, the suitcase goes, the taxi drives on.
  EXPECT_TRUE(game.RunUntil([&] { return !suitcase->Object().ActiveSelf(); }, 60 * 5));
  engine.RunFrames(3);
  EXPECT_TRUE(center->driveCamera->ActiveSelf());
  EXPECT_FALSE(center->caseCamera->ActiveSelf());
  EXPECT_FALSE(game.log.Contains("No cash suitcase is installed"));
}

}  // namespace
