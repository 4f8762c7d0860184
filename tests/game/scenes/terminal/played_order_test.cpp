#include <memory>
#include <string>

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
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/payment/card/terminal_view.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/taxi/center/car_player_center_model.h"
#include "game/taxi/center/car_player_center_view.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using game::payment::card::TerminalButton;
using game::payment::card::TerminalButtonValues;
using game::payment::card::TerminalView;

// The shipped game scene with every order paid by card: the first order of day 1 is driven,
// then paid by pointer presses on the terminal's keys as the terminal camera shows them.
TEST(PlayedOrderTest, FirstOrderOfTheDayIsPaidOnTheTerminal) {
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
  auto* terminal = scene->FindComponent<TerminalView>();
  ASSERT_NE(center, nullptr);
  ASSERT_NE(terminal, nullptr);
  center->terminalChance = 1.0f;
  auto& model = scene->Extension<engine::di::SceneContext>()
                    .GetContainer()
                    ->Resolve<game::taxi::CarPlayerCenterModel>();

  // Drive until the passenger pays (at most three minutes of game time).
  for (int frame = 0; frame < 60 * 180 && !terminal->Object().ActiveSelf(); ++frame)
    engine.RunFrame();
  ASSERT_TRUE(terminal->Object().ActiveSelf()) << "no card payment started";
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
      script.Tap(glm::vec2(camera->WorldToScreenPoint(top)));
      engine.RunFrames(5);
      return;
    }
    FAIL() << "no key " << static_cast<int>(value);
  };
  for (char digit : fare) press(static_cast<TerminalButtonValues>(digit - '0'));
  EXPECT_EQ(terminal->screenView->inputField->text, "$" + fare + ",00");
  press(TerminalButtonValues::Confirm);

  // The payment plays out, the terminal goes, the taxi drives on.
  for (int frame = 0; frame < 60 * 15 && terminal->Object().ActiveSelf(); ++frame)
    engine.RunFrame();
  EXPECT_FALSE(terminal->Object().ActiveSelf());
  EXPECT_EQ(terminal->screenView->resultScreen->resultText->text, "FINISHED");
  engine.RunFrames(3);
  EXPECT_TRUE(center->driveCamera->ActiveSelf());
  EXPECT_FALSE(center->terminalCamera->ActiveSelf());
  EXPECT_TRUE(log.Contains("Terminal mini game started"));
}

}  // namespace
