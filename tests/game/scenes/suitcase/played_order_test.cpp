#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/payment/cash/cash_counter.h"
#include "game/payment/cash/money_container.h"
#include "game/payment/cash/money_view.h"
#include "game/payment/cash/suitcase_view.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/taxi/center/car_player_center_model.h"
#include "game/taxi/center/car_player_center_view.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using game::payment::cash::CashCounterController;
using game::payment::cash::MoneySubContainer;
using game::payment::cash::MoneyView;
using game::payment::cash::SuitcaseView;

// The shipped game scene with every order paid in cash: the first order of day 1 is driven,
// then paid by dragging notes from the suitcase into its tray as the case camera shows them.
TEST(PlayedOrderTest, FirstOrderOfTheDayIsPaidFromTheSuitcase) {
  nf_test::SaveFolder folder;
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  options.dataDir = folder.Root();
  engine::Engine engine(options);
  engine::render::RenderSystem::Attach(
      engine, std::make_unique<engine::render::NullBackend>(glm::ivec2(1280, 720)));
  engine::async::Scheduler::Attach(engine);
  engine::tween::TweenManager::Attach(engine);
  engine::input::ConnectWorldPointer(engine);
  engine::input::ScriptedInput script(engine::input::Input::Of(engine));
  engine.Settings().SetInt("tutorial", 1);  // the lesson was seen
  game::app::RegisterProjectAssets(engine.GetResources());
  auto& di = engine::di::DiSystem::Attach(engine);
  di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                     std::make_shared<game::app::SaveSystemInstaller>()});
  engine.Scenes().RegisterScene("NightCityNew", game::scenes::BuildNightCityScene);
  engine::log::Capture log;
  engine::Scene* scene = engine.Scenes().LoadScene("NightCityNew");
  ASSERT_NE(scene, nullptr);
  auto* center = scene->FindComponent<game::taxi::CarPlayerCenterView>();
  auto* suitcase = scene->FindComponent<SuitcaseView>();
  ASSERT_NE(center, nullptr);
  ASSERT_NE(suitcase, nullptr);
  center->terminalChance = 0.0f;
  auto& model = scene->Extension<engine::di::SceneContext>()
                    .GetContainer()
                    ->Resolve<game::taxi::CarPlayerCenterModel>();

  // Drive until the passenger pays (at most three minutes of game time), then let the lid
  // open.
  for (int frame = 0; frame < 60 * 180 && !suitcase->Object().ActiveSelf(); ++frame)
    engine.RunFrame();
  ASSERT_TRUE(suitcase->Object().ActiveSelf()) << "no cash payment started";
  EXPECT_TRUE(center->caseCamera->ActiveSelf());
  EXPECT_FALSE(center->driveCamera->ActiveSelf());
  EXPECT_EQ(suitcase->GetTransform().Position(),
            center->suitCaseTransform->GetTransform().Position());
  CashCounterController& counter = *suitcase->cashCounter;
  EXPECT_EQ(counter.OrderCost(), model.GetTotal());
  for (int frame = 0;
       frame < 120 && suitcase->State() != game::payment::cash::SuitcaseState::Counting; ++frame)
    engine.RunFrame();
  ASSERT_EQ(suitcase->State(), game::payment::cash::SuitcaseState::Counting);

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
      script.Drag(screen(stack->GetTransform().Position()), tray, 20);
      engine.RunFrames(23);
      engine.RunFor(counter.Change() == rating ? 0.2f : 1.0f);
      ++drags;
    }
  }
  EXPECT_EQ(counter.Change(), 0) << "after " << drags << " notes";
  EXPECT_EQ(counter.view->changeText->text, "CHANGE : 0");

  // The lid closes, the suitcase goes, the taxi drives on.
  for (int frame = 0; frame < 60 * 5 && suitcase->Object().ActiveSelf(); ++frame) engine.RunFrame();
  EXPECT_FALSE(suitcase->Object().ActiveSelf());
  engine.RunFrames(3);
  EXPECT_TRUE(center->driveCamera->ActiveSelf());
  EXPECT_FALSE(center->caseCamera->ActiveSelf());
  EXPECT_FALSE(log.Contains("No cash suitcase is installed"));
}

}  // namespace
