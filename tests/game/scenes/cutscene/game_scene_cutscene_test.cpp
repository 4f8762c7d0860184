#include <gtest/gtest.h>

#include <memory>

#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/taxi/cutscene/cutscene_controller.h"
#include "game/taxi/cutscene/cutscene_view.h"
#include "tests/game/persistence/save_folder.h"

namespace {

// The shipped game scene plays the pick-up with the cutscene rig, not a stand-in.
TEST(GameSceneCutscene, TheComposedSceneServesThePickUpFromItsInactiveRig) {
  nf_test::SaveFolder folder;
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  options.dataDir = folder.Root();
  engine::Engine engine(options);
  game::app::RegisterProjectAssets(engine.GetResources());
  auto& di = engine::di::DiSystem::Attach(engine);
  di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                     std::make_shared<game::app::SaveSystemInstaller>()});
  engine.Scenes().RegisterScene("NightCityNew", game::scenes::BuildNightCityScene);
  engine::log::Capture log;
  engine::Scene* scene = engine.Scenes().LoadScene("NightCityNew");
  auto& container = *scene->Extension<engine::di::SceneContext>().GetContainer();

  auto* controller = dynamic_cast<game::taxi::CutsceneController*>(
      &container.Resolve<game::taxi::ICutsceneController>());
  ASSERT_NE(controller, nullptr);
  auto* view = scene->FindComponent<game::taxi::CutsceneView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->Object().ActiveSelf());

  // The first order's pick-up picks one of the shipped passengers.
  for (int frame = 0; frame < 60 * 120 && !log.Contains("Cutscene: Passenger."); ++frame)
    engine.RunFrame();
  EXPECT_TRUE(log.Contains(engine::log::Level::Info, "Cutscene: Passenger."));
  EXPECT_TRUE(view->Object().ActiveSelf());
  EXPECT_FALSE(log.Contains("No pick-up scene"));
  EXPECT_FALSE(log.Contains(engine::log::Level::Error, ""));
}

}  // namespace
