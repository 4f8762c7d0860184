/*
 * Composes the game scene from different installer lists and checks what the container then
 * offers, or which error stops the load. The fixture sets up the engine and the project scope; a
 * test passes its scene installers to Compose, which returns the scene's context, or to Failure,
 * which returns the exception's text. Both register the scene before loading it, because the
 * installers are added by the builder function given at registration.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/level/game_observer.h"
#include "game/level/level_assets.h"
#include "game/level/level_generator.h"
#include "game/persistence/progress/level_progress.h"
#include "game/persistence/progress/money_progress.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/scenes/city/city_builder.h"
#include "game/scenes/night_city/game_scene_installer.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/scenes/night_city/stand_ins.h"
#include "tests/game/persistence/save_folder.h"

namespace {

// The project and a game scene with the city, composed by the given installers.
class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() : engine(Options(folder)) {
    game::app::RegisterProjectAssets(engine.GetResources());
    di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                       std::make_shared<game::app::SaveSystemInstaller>()});
  }
  // Static, with the folder passed in, because it runs in the constructor's initialiser list,
  // before the engine member exists.
  static engine::EngineOptions Options(const nf_test::SaveFolder& f) {
    engine::EngineOptions options;
    options.contentDir = NF_CONTENT_DIR;
    options.dataDir = f.Root();
    return options;
  }

  void Register(std::vector<std::shared_ptr<engine::di::Installer>> list) {
    // The list is captured by value: the builder runs during LoadScene, when Register has returned
    // and its parameter is gone.
    engine.Scenes().RegisterScene("NightCityNew", [list](engine::Scene& scene) {
      game::scenes::BuildNightCityObjects(scene);
      auto& context = scene.Extension<engine::di::SceneContext>();
      for (const auto& installer : list) context.AddInstaller(installer);
      context.AddInstaller(std::make_shared<game::scenes::StandInsInstaller>());
    });
  }
  engine::di::SceneContext& Compose(std::vector<std::shared_ptr<engine::di::Installer>> list) {
    Register(std::move(list));
    return engine.Scenes().LoadScene("NightCityNew")->Extension<engine::di::SceneContext>();
  }
  // The composition error that stops the scene's load.
  std::string Failure(std::vector<std::shared_ptr<engine::di::Installer>> list) {
    engine::log::Capture log;
    Register(std::move(list));
    try {
      engine.Scenes().LoadScene("NightCityNew");
    } catch (const std::exception& e) {
      return e.what();
    }
    // A load that succeeds yields this text, which matches none of the expected messages and so
    // fails the calling test readably.
    return "no failure";
  }

  // The order of these members matters, since they are initialised from top to bottom: the
  // engine's options need the folder's root, and the DI system attaches to the engine.
  nf_test::SaveFolder folder;
  engine::Engine engine;
  engine::di::DiSystem& di = engine::di::DiSystem::Attach(engine);
};

TEST_F(GameSceneTest, SavesThenGameSceneComposeTheLevelFlowOverTheShippedDays) {
  auto& ctx = Compose({std::make_shared<game::persistence::SaveablesInstaller>(),
                       std::make_shared<game::scenes::GameSceneInstaller>()});
  ASSERT_EQ(ctx.CompositionError(), "");
  auto& c = *ctx.GetContainer();
  // The test has not asked for a save, so composing the scene must by itself leave both files.
  EXPECT_TRUE(folder.Exists("LevelProgressData.sav"));
  EXPECT_TRUE(folder.Exists("MoneyProgressData.sav"));

  int levelUpdates = 0;
  c.Resolve<game::persistence::ILevelInfo>().SubscribeLevelUpdate([&] { ++levelUpdates; });
  // The results are dropped on purpose: a role that cannot be resolved throws, which fails the
  // test.
  c.Resolve<game::persistence::IMoneyInfo>();
  c.Resolve<game::level::IObservable>();
  auto& generator = c.Resolve<game::level::LevelGenerator>();
  const auto shipped = game::level::LoadLevelContainer(engine.GetResources(), "LevelContainer");
  // The steps below read the second entry of the level list, so one level would not be enough.
  ASSERT_GT(shipped->TotalUniqueLevels(), 1);
  EXPECT_EQ(generator.GenerateGame(), shipped->Levels()[0]);
  generator.Complete();
  // The task is not awaited and no frame runs before the next check, so the next day must be in
  // place when this call returns.
  generator.LoadNext().Forget();
  EXPECT_EQ(generator.GenerateGame(), shipped->Levels()[1]);
  // Complete and LoadNext together must notify the subscriber exactly once.
  EXPECT_EQ(levelUpdates, 1);
}

// What the interface scene needs of the game scene, resolved at its composition.
void ResolveGameSceneRoles(engine::di::Container& c) {
  c.Resolve<game::level::IObservable>();
  c.Resolve<game::persistence::ILevelInfo>();
  c.Resolve<game::persistence::IMoneyInfo>();
}

TEST_F(GameSceneTest, InterfaceSceneReachesTheGameSceneOnlyThroughItsParent) {
  Compose({std::make_shared<game::persistence::SaveablesInstaller>(),
           std::make_shared<game::scenes::GameSceneInstaller>()});
  // The game scene stays loaded in both rounds, as the interface scene is added to it. Only the
  // parent link differs, so the throw in the second round shows that being loaded side by side is
  // not enough to share roles.
  for (bool withParent : {true, false}) {
    SCOPED_TRACE(withParent ? "with the game scene as parent" : "without a parent");
    const std::string name = withParent ? "Ui" : "UiAlone";
    engine.Scenes().RegisterScene(name, [withParent](engine::Scene& scene) {
      auto& ctx = scene.Extension<engine::di::SceneContext>();
      if (withParent) ctx.SetParentScene("NightCityNew");
      ctx.AddInstaller(ResolveGameSceneRoles);
    });
    engine::log::Capture log;
    if (withParent) {
      EXPECT_NO_THROW(engine.Scenes().LoadScene(name, engine::LoadSceneMode::Additive));
    } else {
      EXPECT_THROW(engine.Scenes().LoadScene(name, engine::LoadSceneMode::Additive),
                   engine::di::ResolveError);
    }
  }
}

TEST_F(GameSceneTest, GameSceneWithoutTheSaveablesFailsWithTheContainerMessage) {
  EXPECT_EQ(Failure({std::make_shared<game::scenes::GameSceneInstaller>()}),
            "not found Game.SaveSystem.LevelProgress.LevelProgressData in container");
}

TEST_F(GameSceneTest, MissingLevelContainerFailsTheCompositionNamingTheFile) {
  const std::string failure =
      Failure({std::make_shared<game::persistence::SaveablesInstaller>(),
               std::make_shared<game::scenes::GameSceneInstaller>("NoSuchContainer")});
  // The installer's argument is the bare name; the message must hold the path made from it.
  EXPECT_NE(failure.find("levels/NoSuchContainer.json"), std::string::npos) << failure;
}

}  // namespace
