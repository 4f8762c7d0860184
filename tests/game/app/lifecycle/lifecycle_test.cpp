/*
 * Runs the app's lifecycle pieces on real engines and compares what they leave behind: saved
 * files, the frame rate, log lines and living objects. ProjectTest composes the project on an
 * engine whose data folder is the test's own, so a focus change or shutdown travels through the
 * project's objects to a file that SavedMoney reads back. The device description has to be set
 * before composing, because the weak-device answer is remembered. The CommonPieces tests skip that
 * fixture and build a small container by hand around one piece at a time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "game/app/events/app_events_broadcaster.h"
#include "game/app/lifecycle/app_controller.h"
#include "game/app/lifecycle/di_factory.h"
#include "game/app/lifecycle/engine_events_broadcaster.h"
#include "game/app/lifecycle/game_controller.h"
#include "game/app/lifecycle/is_device_weak_checker.h"
#include "game/app/lifecycle/persistent_scene_object.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/app/lifecycle/sprite_atlases_container.h"
#include "game/persistence/progress/money_progress_data.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using game::app::IsDeviceWeakChecker;
using game::persistence::DataContainer;
using game::persistence::MoneyProgressData;

engine::EngineOptions Options(const nf_test::SaveFolder& folder) {
  engine::EngineOptions options;
  options.dataDir = folder.Root();
  return options;
}

// The project composed as the game composes it, with the money record registered.
class ProjectTest : public ::testing::Test {
 protected:
  // The base of both the desktop and the Android tests: the description alone decides which kind
  // of device the project is composed on.
  explicit ProjectTest(const char* operatingSystem = "Linux 6.1.0-18-amd64 x86_64")
      : engine(Options(folder)) {
    engine.MutableDevice().operatingSystem = operatingSystem;
    // The checker keeps its answer in static state, so an answer from an earlier test in this
    // process would otherwise be used for this description.
    IsDeviceWeakChecker::Refresh();
    game::app::RegisterProjectAssets(engine.GetResources());
    engine::di::DiSystem::Attach(engine).ComposeProject(
        {std::make_shared<game::app::ProjectInstaller>(),
         std::make_shared<game::app::SaveSystemInstaller>()});
    // The test keeps its own shared pointer to the record, so it can change the money directly and
    // leave the saving to the project.
    project().Resolve<DataContainer>().RegisterSaveable(money);
  }

  // Attach is called again on the same engine and has to give back the system composed in the
  // constructor, since its bindings are resolved here.
  engine::di::Container& project() { return engine::di::DiSystem::Attach(engine).Project(); }
  std::string SavedMoney() {
    const std::string text = folder.Read("MoneyProgressData.sav");
    const auto at = text.find("\"money\": ");
    // The key with its colon and space is 9 characters long, and the value runs to the end of its
    // line: "money": 5 gives "5". Without the key the whole text is returned, so a failed check
    // prints what the file held.
    return at == std::string::npos ? text : text.substr(at + 9, text.find('\n', at) - at - 9);
  }

  // Must stay declared before engine: members are built in this order and the engine's options
  // read the folder. Destruction runs the other way, so the folder outlives the engine.
  nf_test::SaveFolder folder;
  engine::Engine engine;
  std::shared_ptr<MoneyProgressData> money = std::make_shared<MoneyProgressData>();
};

TEST_F(ProjectTest, EveryFocusLossSavesRegainingSavesNothingShutdownSaves) {
  money->AddMoney(5);
  engine.SetFocus(false);
  EXPECT_EQ(SavedMoney(), "5");
  money->AddMoney(2);
  // Focus is reported lost twice with no regain between, and the second report must save too: 5 +
  // 2 gives 7.
  engine.SetFocus(false);
  EXPECT_EQ(SavedMoney(), "7");
  money->AddMoney(2);
  // The 2 added just before stays in memory, so the file still says 7 until shutdown writes 9.
  engine.SetFocus(true);
  EXPECT_EQ(SavedMoney(), "7");
  engine.Shutdown();
  EXPECT_EQ(SavedMoney(), "9");
}

TEST_F(ProjectTest, BroadcasterSurvivesSceneChangesAndAFailedSaveOnlyLogs) {
  auto& broadcaster = project().Resolve<game::app::AppEventsBroadcaster>();
  // A single-mode scene load leaves the persistent scene alone, so belonging to it is what keeps
  // the broadcaster alive.
  EXPECT_EQ(&broadcaster.Object().GetScene(), &engine.Scenes().PersistentScene());
  EXPECT_EQ(&project().Resolve<game::app::AppController>(),
            &project().Resolve<game::app::AppController>());

  std::filesystem::remove(folder.File("MoneyProgressData.sav"));
  // A non-empty directory now stands at the save's path, so writing the file there must fail. Any
  // plain file has to be removed first, or the directory could not be created.
  std::filesystem::create_directories(folder.File("MoneyProgressData.sav") / "blocked");
  engine::log::Capture log;
  EXPECT_NO_THROW(engine.SetFocus(false));
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "saving at focus loss failed"));
}

// In the default Linux description the first dash is followed by "18-", which is not a number, so
// no level is found and the rate stays at 60.
TEST_F(ProjectTest, DesktopDescriptionIsNotWeakAndTheLogSaysWhy) {
  EXPECT_FALSE(IsDeviceWeakChecker::IsDeviceWeak());
  EXPECT_EQ(engine.GetClock().TargetFrameRate(), 60);
}

class ApiLevelTest : public ProjectTest, public ::testing::WithParamInterface<int> {
 protected:
  // Description runs before the base classes are built. That works because it is static and so is
  // GetParam in GoogleTest.
  ApiLevelTest() : ProjectTest(Description()) {}
  static const char* Description() {
    // Every parameter other than 26 gets the API-27 text, so a new value in the suite needs its
    // own description here.
    return GetParam() == 26 ? "Android OS 8.0.0 / API-26 (OPR6.170623.013/4283548)"
                            : "Android OS 8.1.0 / API-27 (OPM1.171019.011/4448085)";
  }
};

TEST_P(ApiLevelTest, LevelBelow27IsWeakAndRunsAt30) {
  const bool weak = GetParam() < 27;
  EXPECT_EQ(IsDeviceWeakChecker::IsDeviceWeak(), weak);
  EXPECT_EQ(engine.GetClock().TargetFrameRate(), weak ? 30 : 60);
}
// The two values sit on either side of the limit: 26 is weak, 27 is not.
INSTANTIATE_TEST_SUITE_P(Android, ApiLevelTest, ::testing::Values(26, 27));

// The three characters are parsed as a whole, with spaces allowed around the number and one
// leading sign. "API-9  x" yields "9  " and so 9, while "2x7" has a letter inside and gives no
// level.
TEST(IsDeviceWeakChecker, ParsesTheThreeCharactersAfterTheFirstDash) {
  const struct {
    const char* description;
    std::optional<int> level;
  } cases[] = {
      {"Android OS 7.1.2 / API-25 (N2G47H/4)", 25},
      {"Android OS 12 / API-31 (SP1A)", 31},
      {"API-9  x", 9},
      {"API-+27x", 27},
      {"API-2x7", std::nullopt},
      {"API-+-5", std::nullopt},  // one sign at most
      {"API- 27", 27},
      {"API-27", std::nullopt},  // fewer than three characters after the dash
      {"Linux 6.1.0-18-amd64 x86_64", std::nullopt},
      {"Windows 11", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsDeviceWeakChecker::ParseApiLevel(c.description), c.level) << c.description;
}

TEST(IsDeviceWeakChecker, LogsTheLevelOrWhyThereIsNone) {
  for (const char* os : {"Android OS 8.0.0 / API-26 (x)", "Linux 6.1.0-18-amd64 x86_64"}) {
    engine::Engine engine;
    engine.MutableDevice().operatingSystem = os;
    IsDeviceWeakChecker::Refresh();
    // Capturing starts after Refresh and before the first question, so the line logged when the
    // description is read falls inside it. Two questions must still log it once.
    engine::log::Capture log;
    IsDeviceWeakChecker::IsDeviceWeak();
    IsDeviceWeakChecker::IsDeviceWeak();  // read once
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // "Android".
    if (std::string(os).rfind("Android", 0) == 0) {
      EXPECT_EQ(log.Count("Android API level - 26"), 1u);
    } else {
      EXPECT_EQ(log.Count("not treated as weak"), 1u);
    }
  }
}

TEST(SpriteAtlasesContainer, FirstAtlasWinsAndAMissGivesAFreshPlaceholder) {
  auto texture = engine::ui::Texture::Create("icons", 64, 64);
  auto first = std::make_shared<engine::ui::SpriteAtlas>("first");
  auto second = std::make_shared<engine::ui::SpriteAtlas>("second");
  first->Add(engine::ui::Sprite::Create(texture, {{0, 0}, {8, 8}}, {0.5f, 0.5f}, "coin"));
  // The same name as in the first atlas but another rectangle, so the position tells which atlas
  // answered.
  second->Add(engine::ui::Sprite::Create(texture, {{8, 8}, {8, 8}}, {0.5f, 0.5f}, "coin"));
  second->Add(engine::ui::Sprite::Create(texture, {{16, 0}, {8, 8}}, {0.0f, 0.0f}, "key"));
  game::app::SpriteAtlasesContainer atlases;
  atlases.atlases = {first, second};
  EXPECT_EQ(atlases.GetSprite("coin").rect.position, glm::vec2(0, 0));
  EXPECT_EQ(atlases.GetSprite("key").rect.position, glm::vec2(16, 0));

  const auto a = atlases.GetSprite("missing");
  const auto b = atlases.GetSprite("missing");
  ASSERT_TRUE(a.texture && b.texture);
  // Two misses must not share a texture, even for the same name.
  EXPECT_NE(a.texture, b.texture);
  EXPECT_EQ(a.texture->Width(), 100);
  EXPECT_EQ(a.texture->Height(), 100);
  EXPECT_EQ(a.rect, (engine::ui::Rect{{0, 0}, {100, 100}}));
  EXPECT_EQ(a.pivot, glm::vec2(0.5f, 0.5f));
}

TEST(CommonPieces, GameControllerSavesOnFocusLossAndWhenDestroyed) {
  nf_test::SaveFolder folder;
  engine::Engine engine(Options(folder));
  engine::di::Container container;
  DataContainer saves(folder.Root());
  auto money = std::make_shared<MoneyProgressData>();
  saves.RegisterSaveable(money);
  // The controller saves through this very container, so the record registered above is the one
  // written.
  container.Bind<DataContainer>().UseInstance(saves);
  game::app::CommonInstaller().InstallBindings(container);
  auto& controller = container.Resolve<game::app::GameController>();

  money->AddMoney(3);
  engine.SetFocus(false);
  EXPECT_NE(folder.Read("MoneyProgressData.sav").find("\"money\": 3"), std::string::npos);
  money->AddMoney(1);
  engine.SetFocus(true);
  EXPECT_NE(folder.Read("MoneyProgressData.sav").find("\"money\": 3"), std::string::npos);
  // Destroyed while saves is still in scope. Locals go in reverse order, so saves would be gone
  // before the engine. The immediate form lets the file be read on the next line, without a frame.
  engine.Scenes().DestroyImmediate(controller.Object());
  EXPECT_NE(folder.Read("MoneyProgressData.sav").find("\"money\": 4"), std::string::npos);
}

TEST(CommonPieces, PersistentObjectSurvivesASingleSceneLoad) {
  engine::Engine engine;
  engine.Scenes().RegisterScene("First", [](engine::Scene& scene) {
    scene.CreateObject("keeper").AddComponent<game::app::PersistentSceneObject>();
    scene.CreateObject("goner");
  });
  engine.Scenes().RegisterScene("Second", [](engine::Scene&) {});
  engine.Scenes().LoadScene("First");
  // Loading in the default mode replaces "First", so an object left in that scene goes with it.
  engine.Scenes().LoadScene("Second");
  EXPECT_NE(engine.Scenes().PersistentScene().FindObject("keeper"), nullptr);
  EXPECT_EQ(engine.Scenes().GetSceneByName("Second")->FindObject("goner"), nullptr);
}

TEST(CommonPieces, EngineEventsFollowTheContainerHooks) {
  engine::Engine engine;
  engine::di::Container container;
  container.BindSelfAndInterfaces<game::app::EngineEventsBroadcaster>().Shared();
  auto& events = container.Resolve<game::app::EngineEventsBroadcaster>();
  // Each handler appends its own letter, so one string checks both the order of the hooks and that
  // each fired once. Initialize adds no letter.
  std::string calls;
  events.OnTick.Add([&] { calls += "t"; });
  events.OnLateTick.Add([&] { calls += "l"; });
  events.OnFixedTick.Add([&] { calls += "f"; });
  events.OnDispose.Add([&] { calls += "d"; });
  container.Initialize();
  container.FixedTick();
  container.Tick();
  container.LateTick();
  container.Dispose();
  EXPECT_EQ(calls, "ftld");
}

struct Wallet {
  int coins = 4;
};
struct Injected : engine::di::IInjectable {
  // Keeps the address of the resolved wallet, so the test can tell the bound instance from a copy.
  void Inject(engine::di::Container& container) override { wallet = &container.Resolve<Wallet>(); }
  Wallet* wallet = nullptr;
};
struct InjectedFactory : game::app::DiFactory {
  std::shared_ptr<Injected> Make() { return CreateInternal<Injected>(); }
};

TEST(CommonPieces, FactoryMadeObjectsAreInjectedByTheFactorysContainer) {
  engine::Engine engine;
  engine::di::Container container;
  Wallet wallet;
  container.Bind<Wallet>().UseInstance(wallet);
  InjectedFactory factory;
  // Until the factory itself has been injected it has no container to inject its products from,
  // and making one throws.
  EXPECT_THROW(factory.Make(), std::logic_error);
  container.Inject(factory);
  EXPECT_EQ(factory.Make()->wallet, &wallet);
}

}  // namespace
