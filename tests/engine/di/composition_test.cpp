/*
 * Exercises the container hierarchy that scene loading builds: one project container, a container
 * for each composed scene, and a scene that names another scene as its parent. Views and
 * controllers append their injection, construction and lifecycle calls to one journal of strings,
 * and the tests compare that journal with an exact or partial order. The fixture composes the
 * project container in its constructor and registers the Game and Ui scenes, so each test only
 * loads scenes, runs frames or shuts the engine down. Most tests clear the journal first, because
 * composing the project has already written to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/di/context.h"

namespace engine::di {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Journal = std::vector<std::string>;

// A scene component that takes the journal through its injection method.
class View : public Component, public IInjectable {
 public:
  // The tag prefixes each journal entry, so views from different scenes can be told apart; the
  // default "view" shows up where a container makes the component without arguments.
  explicit View(std::string tag = "view") : tag_(std::move(tag)) {}
  void Inject(Container& c) override {
    // Keeps the address of the resolved journal, not a copy, so later callbacks write to the same
    // vector the test inspects.
    journal_ = &c.Resolve<Journal>();
    journal_->push_back(tag_ + ".Inject");
  }
  Journal* journal() const { return journal_; }

 protected:
  void OnCreate() override { Note("OnCreate"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    // The journal arrives only through Inject, so a view that was never injected stays silent
    // instead of dereferencing null.
    if (journal_) journal_->push_back(tag_ + "." + what);
  }
  std::string tag_;
  Journal* journal_ = nullptr;
};

// A plain class with hooks, named by its tag.
struct Controller : IInitializable, IDisposable {
  // Writes an entry during construction, which lets a test tell the moment an object is made from
  // the later Initialize call.
  Controller(Journal& j, std::string t) : journal(&j), tag(std::move(t)) {
    journal->push_back(tag + ".made");
  }
  void Initialize() override { journal->push_back(tag + ".Initialize"); }
  void Dispose() override { journal->push_back(tag + ".Dispose"); }
  Journal* journal;
  std::string tag;
};
struct ProjectController : Controller {
  using Dependencies = Types<Journal>;
  explicit ProjectController(Journal& j) : Controller(j, "project") {}
};
struct GameController : Controller {
  using Dependencies = Types<Journal, View>;
  // Keeps the address of the view it was given, so a test can check that it is the very component
  // found in the scene.
  GameController(Journal& j, View& v) : Controller(j, "game"), view(&v) {}
  View* view;
};
struct LevelResult {
  int earned = 0;
};
// Depends on LevelResult, which the Ui installer does not bind; it can be built only if a parent
// container provides one.
struct UiController : Controller {
  using Dependencies = Types<Journal, LevelResult>;
  UiController(Journal& j, LevelResult& r) : Controller(j, "ui"), result(&r) {}
  LevelResult* result;
};

class CompositionTest : public ::testing::Test {
 protected:
  CompositionTest() : system_(DiSystem::Attach(engine_)) {
    // Runs in the fixture constructor, so "project.made" and "project.Initialize" are in the
    // journal before a test body starts.
    system_.ComposeProject({std::make_shared<FunctionInstaller>([this](Container& c) {
      c.Bind<Journal>().UseInstance(journal_);
      c.BindInterfaces<ProjectController>().Shared();
    })});
    Scenes().RegisterScene("Game", [](Scene& scene) {
      SceneObject& hidden = scene.CreateObject("hidden");
      // Deactivated before the view is added, so the view never gets OnCreate and the journal
      // shows injection alone.
      hidden.SetActive(false);
      hidden.AddComponent<View>("game view");
      scene.Extension<SceneContext>().AddInstaller([](Container& c) {
        c.Bind<View>().UseSceneComponent().Shared();
        c.BindSelfAndInterfaces<GameController>().Shared();
        // Shared, so the Ui controller and a direct resolve from the Game container get the same
        // instance and their addresses can be compared.
        c.Bind<LevelResult>().Shared();
      });
    });
    Scenes().RegisterScene("Ui", [](Scene& scene) {
      scene.CreateObject("hud").AddComponent<View>("ui view");
      auto& ctx = scene.Extension<SceneContext>();
      // The parent is named by scene, so Game must already be open when Ui is composed; otherwise
      // the load throws.
      ctx.SetParentScene("Game");
      ctx.AddInstaller([](Container& c) { c.BindSelfAndInterfaces<UiController>().Shared(); });
    });
  }
  SceneManager& Scenes() { return engine_.Scenes(); }

  // Members are destroyed in reverse order, so the engine's teardown can still write dispose
  // entries here.
  Journal journal_;  // outlives the engine
  Engine engine_;
  DiSystem& system_;
};

TEST_F(CompositionTest, SceneIsComposedBeforeItsComponentsWakeAndInitialisedAfter) {
  EXPECT_THAT(journal_, ElementsAre("project.made", "project.Initialize"));
  journal_.clear();
  Scenes().LoadScene("Game");
  EXPECT_THAT(journal_, ElementsAre("game view.Inject", "game.made", "game.Initialize"))
      << "the inactive view is injected and found, but not awoken";
  Container* game = system_.SceneContainer("Game");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->Parent(), &system_.Project());
  // Compares addresses: UseSceneComponent must hand over the existing component, not make a second
  // View.
  EXPECT_EQ(game->Resolve<GameController>().view,
            Scenes().GetSceneByName("Game")->FindComponent<View>());
}

TEST_F(CompositionTest, UserInterfaceContainerHasTheGameContainerAsParent) {
  Scenes().LoadScene("Game");
  // Game is already open, so this load replaces it and gives it a new container. Ui is queued
  // behind it and must be parented to the new container, not to the replaced one.
  auto gameLoad =
      Scenes().LoadSceneAsync("Game", LoadSceneMode::Single);  // replaces: composed again
  auto uiLoad = Scenes().LoadSceneAsync("Ui", LoadSceneMode::Additive);
  engine_.RunFrames(4);
  ASSERT_TRUE(gameLoad->IsDone());
  ASSERT_TRUE(uiLoad->IsDone()) << uiLoad->Error();
  Container* ui = system_.SceneContainer("Ui");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->Parent(), system_.SceneContainer("Game"));
  EXPECT_EQ(ui->Resolve<UiController>().result,
            &system_.SceneContainer("Game")->Resolve<LevelResult>());
  EXPECT_EQ(Scenes().GetSceneByName("Ui")->FindComponent<View>()->journal(), &journal_);
}

// Covers two ways to miss LevelResult: the named parent scene is not open, or it is open but was
// never named as the parent.
TEST_F(CompositionTest, UserInterfaceWithoutTheGameSceneFailsToCompose) {
  log::Capture capture;
  journal_.clear();
  try {
    Scenes().LoadScene("Ui");
    FAIL() << "composed without its parent";
  } catch (const ResolveError& e) {
    EXPECT_THAT(e.what(), HasSubstr("scene Game is not open"));
  }
  // A failed composition must leave no half-loaded scene behind.
  EXPECT_EQ(Scenes().GetSceneByName("Ui"), nullptr);
  EXPECT_THAT(journal_, ::testing::IsEmpty()) << "nothing of the scene was awoken";
  EXPECT_TRUE(capture.Contains(log::Level::Error, "composition of scene Ui failed"));

  // Parented to the project only, the game's providers are out of reach.
  Scenes().RegisterScene("Orphan", [](Scene& scene) {
    scene.Extension<SceneContext>().AddInstaller(
        [](Container& c) { c.BindInterfaces<UiController>().Shared(); });
  });
  Scenes().LoadScene("Game");
  try {
    // Game is open here, but Orphan sets no parent scene, so its lookup goes from its own
    // container to the project and finds no LevelResult.
    Scenes().LoadScene("Orphan", LoadSceneMode::Additive);
    FAIL() << "reached the game's result provider";
  } catch (const ResolveError& e) {
    EXPECT_THAT(e.what(),
                HasSubstr("Unable to resolve 'engine::di::(anonymous namespace)::LevelResult'"));
  }
}

// Disposal runs from child to parent: Ui may use what Game provides, and Game what the project
// provides. The game view adds no OnDestroy entry because it was never awoken.
TEST_F(CompositionTest, ShutdownRunsDestroyCallbacksThenDisposesUiGameAndProject) {
  Scenes().LoadScene("Game");
  Scenes().LoadScene("Ui", LoadSceneMode::Additive);
  journal_.clear();
  engine_.Shutdown();
  EXPECT_THAT(journal_,
              ElementsAre("ui view.OnDestroy", "ui.Dispose", "game.Dispose", "project.Dispose"));
}

TEST_F(CompositionTest, TemplateAndNewObjectBindingsMakeInjectedComponents) {
  engine_.GetResources().RegisterTemplate(
      "Broadcaster", [](Scene& scene, Transform* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Broadcaster", parent);
        scene.CreateObject("child", &root.GetTransform()).AddComponent<View>("template view");
        return root;
      });
  Scenes().RegisterScene("Menu", [](Scene& scene) {
    scene.Extension<SceneContext>().AddInstaller(
        [](Container& c) { c.Bind<View>().UseTemplate("Broadcaster").Shared().Eager(); });
  });
  Scenes().LoadScene("Menu");
  EXPECT_THAT(journal_,
              ::testing::IsSupersetOf({"template view.Inject", "template view.OnCreate"}));
  // The superset check ignores order, so the two positions are looked up and compared separately.
  const auto inject = std::find(journal_.begin(), journal_.end(), "template view.Inject");
  const auto awake = std::find(journal_.begin(), journal_.end(), "template view.OnCreate");
  EXPECT_LT(inject, awake) << "injected before it wakes";

  Container& project = system_.Project();
  // A container built by hand under the project one; the new view's Inject finds the Journal
  // through that parent.
  Container lazy(&project, nullptr, "lazy");
  lazy.Bind<View>().UseNewObject().Shared();
  journal_.clear();
  View& made = lazy.Resolve<View>();
  EXPECT_THAT(journal_, ElementsAre("view.Inject", "view.OnCreate"));
  EXPECT_EQ(&made.Object().GetScene(), &Scenes().PersistentScene())
      << "a project-level object survives scene changes";
}

}  // namespace
}  // namespace engine::di
