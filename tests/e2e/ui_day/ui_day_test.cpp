/*
 * Plays the first day inside the test process, from loading the city and interface scenes to the
 * claim that starts the second day. The project is composed before either scene is loaded; the
 * test then resolves the progress stores and the level result from the city's container and the
 * window controller from the interface's. Frames are run by hand until the results can be claimed,
 * and the store, the windows, the HUD and the save file must then agree on the same net sum.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/payment/mini_game.h"
#include "game/persistence/progress/level_progress.h"
#include "game/persistence/progress/money_progress.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/scenes/ui/ui_scene.h"
#include "game/taxi/result/level_result.h"
#include "game/ui/hud/hud_view.h"
#include "game/ui/screens/game_screen_window.h"
#include "game/ui/screens/victory_window_controller.h"
#include "game/ui/windows/windows_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

TEST(UiDay, TheFirstDayEndsInTheResultsAndTheClaimStartsTheSecond) {
  // Declared before the engine, so it is destroyed after it and the data directory outlives
  // everything that writes there.
  nf_test::SaveFolder folder;
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  options.dataDir = folder.Root();
  engine::Engine engine(options);
  engine::async::Scheduler::Attach(engine);
  engine::tween::TweenManager::Attach(engine);
  game::app::RegisterProjectAssets(engine.GetResources());
  auto& di = engine::di::DiSystem::Attach(engine);
  di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                     std::make_shared<game::app::SaveSystemInstaller>()});
  engine.Scenes().RegisterScene("NightCityNew", [](engine::Scene& scene) {
    game::scenes::BuildNightCityObjects(scene);
    game::scenes::NightCityComposition composition;
    composition.paymentMiniGames = false;  // the scene's stand-ins pay after a second
    game::scenes::AddNightCityInstallers(scene, composition);
  });
  engine.Scenes().RegisterScene("Ui", game::scenes::BuildUiScene);

  // Capturing begins before the scenes load, so the error check near the end covers loading as
  // well as play.
  engine::log::Capture log;
  engine::Scene* gameScene = engine.Scenes().LoadScene("NightCityNew");
  // Loaded additively so that the city stays alive beside it; both scene pointers are used for the
  // rest of the test.
  engine::Scene* ui = engine.Scenes().LoadScene("Ui", engine::LoadSceneMode::Additive);
  auto& game = *gameScene->Extension<engine::di::SceneContext>().GetContainer();
  auto& windows = ui->Extension<engine::di::SceneContext>()
                      .GetContainer()
                      ->Resolve<game::ui::WindowsController>();
  // The last opened window counts as the top one. With none open the result is null, so a caller
  // must not take a match with another null for a window.
  auto top = [&]() -> game::ui::IWindowController* {
    return windows.OpenedWindows().empty() ? nullptr : windows.OpenedWindows().back();
  };
  auto& level = game.Resolve<game::persistence::ILevelProgressSaveable>();
  auto& money = game.Resolve<game::persistence::IMoneyProgressSaveable>();
  auto* hud = ui->FindComponent<game::ui::HudView>();

  engine.RunFor(1.0f);
  ASSERT_EQ(top(), windows.Find<game::ui::GameScreenWindowController>());
  EXPECT_EQ(hud->dayWidgetView->daysCounter->GetText(), "DAY: 1");
  // A copy of the id, since the store moves on to the next day at the claim and the loop below
  // compares against the old value.
  const std::string firstDay = level.LevelId();

  // This lambda is called on the spot. It returns the results window once its button can be
  // pressed, or null after 36000 frames, so a day that never finishes fails the test instead of
  // hanging it.
  auto* victory = [&]() -> game::ui::VictoryWindowController* {
    auto& input = engine::input::Input::Of(engine);
    // A point in pixels: halfway across and six tenths along the height, so a 1000 x 500 screen
    // gives (500, 300).
    const glm::vec2 finger = glm::vec2(input.ScreenSize()) * glm::vec2(0.5f, 0.6f);
    for (int frame = 0; frame < 60 * 600; ++frame) {
      // The lane lesson stops the game the first time a car drives ahead of the taxi; a touch,
      // as it asks, lets it go on.
      const bool lesson = engine.GetClock().TimeScale() == 0.0f;
      // The button event is sent only when the wanted state differs from the held one: one press
      // when time stops, nothing while it stays stopped, and one release when time runs again.
      if (lesson != input.PointerHeld()) input.MouseButton(lesson, finger);
      engine.RunFrame();
      auto* shown = windows.Find<game::ui::VictoryWindowController>();
      // The null check comes first because an unopened results window and an empty window list
      // would otherwise compare equal, and the next condition would dereference null.
      if (shown != nullptr && top() == shown &&
          shown->WindowView()->nextDayButton->IsInteractable())
        return shown;
    }
    return nullptr;
  }();
  ASSERT_NE(victory, nullptr) << "the day did not end in the results window";
  const auto result = game.Resolve<game::taxi::ILevelResult>().GetResultData();
  // With 120 earned and 20 in penalties the net is 100, and the table must read "NET PROFIT :
  // +$100".
  const int net = result.earnedMoney - result.penaltyMoney;
  ASSERT_GT(result.passengersAmount, 0);
  EXPECT_EQ(victory->WindowView()->resultTable->totalPassengers->GetText(),
            "TOTAL PASSENGERS : " + std::to_string(result.passengersAmount));
  EXPECT_EQ(victory->WindowView()->resultTable->profitText->GetText(),
            "NET PROFIT : +$" + std::to_string(net));
  // The results are on show but nothing is paid yet; the sum reaches the store only through the
  // button press below.
  EXPECT_EQ(money.Money(), 0);

  victory->WindowView()->nextDayButton->Press();
  // Waits at most 600 frames and stops as soon as the id changes. The checks below run with no
  // further frame, so money, top window and HUD must have changed by then too.
  for (int frame = 0; frame < 60 * 10 && level.LevelId() == firstDay; ++frame) engine.RunFrame();
  EXPECT_NE(level.LevelId(), firstDay) << "the second day did not start";
  // The stored level is one behind the day on the HUD: 1 here goes with "DAY: 2".
  EXPECT_EQ(level.Level(), 1);
  EXPECT_EQ(money.Money(), net);
  EXPECT_EQ(top(), windows.Find<game::ui::GameScreenWindowController>());
  EXPECT_EQ(hud->dayWidgetView->daysCounter->GetText(), "DAY: 2");
  EXPECT_EQ(hud->moneyWidgetView->moneyCount->GetText(), std::to_string(net));
  // Saved at the claim, before any focus loss or shutdown.
  const auto saved = nlohmann::json::parse(folder.Read("MoneyProgressData.sav"));
  // A missing key reads as -1, so it cannot pass for a sum that was saved. Text that is not valid
  // JSON already throws in the parse above.
  EXPECT_EQ(saved.value("money", -1), net);
  EXPECT_FALSE(log.Contains(engine::log::Level::Error, ""));
  engine.Shutdown();
}

}  // namespace
