/*
 * Drives scene loads, replacements and unloads through an engine's scene manager, then checks
 * which scenes are open and which lifecycle callbacks ran, in order. Each fixture scene gets a
 * root with a Recorder tagged with the scene's name, so a journal line such as "Game.Start" tells
 * which scene acted. Where the order matters, the journal is emptied with Take before the step
 * examined.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "recorder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::kNoStepFrame;
using testing::Recorder;
using testing::Take;

class SceneLoadingTest : public ::testing::Test {
 protected:
  SceneLoadingTest() {
    for (const char* name : {"Splash", "Loading", "Game", "Ui"}) {
      // The builder runs later, when its scene loads, so it copies the pointer; that points to a
      // string literal and stays valid after the loop.
      engine_.Scenes().RegisterScene(name, [this, name](Scene& scene) {
        scene.CreateObject(std::string(name) + " root").AddComponent<Recorder>(journal_, name);
      });
    }
  }
  SceneManager& Manager() { return engine_.Scenes(); }
  std::vector<std::string> OpenNames() {
    std::vector<std::string> out;
    for (Scene* s : Manager().OpenScenes()) out.push_back(s->Name());
    return out;
  }

  // Members are destroyed in reverse order of declaration, so the journal has to stay above the
  // engine.
  Journal journal_;  // outlives the engine, whose shutdown still writes to it
  Engine engine_;
};

TEST_F(SceneLoadingTest, SingleLoadReplacesOpenScenesButKeepsPersistentObjects) {
  EXPECT_EQ(Manager().FirstSceneName(), "Splash");
  Scene* splash = Manager().LoadScene("Splash");
  Manager().LoadScene("Ui", LoadSceneMode::Additive);
  SceneObject& keeper = splash->CreateObject("keeper");
  Ref<SceneObject> keeperRef(&keeper);
  Manager().MarkPersistent(keeper);
  Take(journal_);

  // The keeper was made in Splash but outlives it, and no open scene is listed for it. The old
  // scenes are torn down in the order they were loaded, before the new one wakes; Start is absent
  // because no frame has run yet.
  Scene* loading = Manager().LoadScene("Loading");
  EXPECT_THAT(OpenNames(), ElementsAre("Loading"));
  EXPECT_EQ(Manager().ActiveScene(), loading);
  EXPECT_TRUE(keeperRef.Alive());
  EXPECT_THAT(Take(journal_), ElementsAre("Splash.OnDisable", "Splash.OnDestroy", "Ui.OnDisable",
                                          "Ui.OnDestroy", "Loading.OnCreate", "Loading.OnEnable"));
  // An unknown name throws at the call itself, for the asynchronous form too, so there is no
  // operation to poll for it.
  EXPECT_THROW(Manager().LoadScene("Nowhere"), std::runtime_error);
  EXPECT_THROW(Manager().LoadSceneAsync("Nowhere", LoadSceneMode::Additive), std::runtime_error);
}

TEST_F(SceneLoadingTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
  Manager().LoadScene("Splash");
  struct Loader : Component {
    void Update() override {
      if (!done) {
        // Inside a frame the load is only queued, so there is no scene to return yet.
        EXPECT_EQ(Object().Manager().LoadScene("Loading"), nullptr);
      }
      done = true;
    }
    bool done = false;
  };
  Manager().GetSceneByName("Splash")->CreateObject("loader").AddComponent<Loader>();
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(OpenNames(), ElementsAre("Loading"));
}

TEST_F(SceneLoadingTest, AdditiveAsyncLoadStopsAtTheMarkUntilActivationIsAllowed) {
  Manager().LoadScene("Loading");
  Take(journal_);
  auto op = Manager().LoadSceneAsync("Game", LoadSceneMode::Additive);
  // Set before the first frame runs, so the operation cannot activate in between.
  op->SetAllowSceneActivation(false);

  std::vector<float> progress;
  for (int frame = 0; frame < 5; ++frame) {
    engine_.RunFrame(kNoStepFrame);
    progress.push_back(op->Progress());
  }
  EXPECT_LT(progress.front(), 0.9f);
  EXPECT_EQ(progress.back(), 0.9f) << "held at the mark";
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(Manager().GetSceneByName("Game"), nullptr);
  // Only the loading scene has written lines: held at the mark, Game has woken nothing and cannot
  // be found by name.
  EXPECT_THAT(journal_, ::testing::Each(::testing::StartsWith("Loading.")));

  op->SetAllowSceneActivation(true);
  // Drops the lines of the five held frames, so the list below covers the activation frame alone.
  Take(journal_);
  engine_.RunFrame(kNoStepFrame);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->Progress(), 1.0f);
  ASSERT_NE(op->LoadedScene(), nullptr);
  EXPECT_THAT(OpenNames(), ElementsAre("Loading", "Game")) << "additive keeps the loading scene";
  EXPECT_THAT(Take(journal_), ElementsAre("Loading.Update", "Loading.AfterUpdate", "Game.OnCreate",
                                          "Game.OnEnable"));
  // Game woke after the last AfterUpdate of the previous frame, so its Start falls in this one,
  // ahead of every Update.
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_), ElementsAre("Game.Start", "Loading.Update", "Game.Update",
                                          "Loading.AfterUpdate", "Game.AfterUpdate"));

  Manager().UnloadSceneAsync("Loading");
  EXPECT_THAT(OpenNames(), ElementsAre("Loading", "Game")) << "unloads at the end of the frame";
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(OpenNames(), ElementsAre("Game"));
  EXPECT_FALSE(Manager().UnloadSceneAsync("Loading"));
}

TEST_F(SceneLoadingTest, AsyncLoadsActivateInTheOrderTheyWereStarted) {
  Manager().LoadScene("Loading");
  auto game = Manager().LoadSceneAsync("Game", LoadSceneMode::Additive);
  auto ui = Manager().LoadSceneAsync("Ui", LoadSceneMode::Additive);
  game->SetAllowSceneActivation(false);
  ui->SetAllowSceneActivation(false);
  engine_.RunFrames(4, kNoStepFrame);
  EXPECT_EQ(game->Progress(), 0.9f);
  EXPECT_EQ(ui->Progress(), 0.9f) << "both reach the mark in the same frame";

  // Only the later load is released; it must not overtake the earlier one, however many frames
  // pass.
  ui->SetAllowSceneActivation(true);
  engine_.RunFrames(3, kNoStepFrame);
  EXPECT_FALSE(ui->IsDone()) << "the user interface waits behind the held game scene";
  Take(journal_);

  // Releasing the first load lets both finish in one frame, in starting order.
  game->SetAllowSceneActivation(true);
  engine_.RunFrame(kNoStepFrame);
  EXPECT_TRUE(game->IsDone());
  EXPECT_TRUE(ui->IsDone());
  EXPECT_THAT(OpenNames(), ElementsAre("Loading", "Game", "Ui"));
}

TEST_F(SceneLoadingTest, FailingBuildRemovesTheSceneWithoutWakingIt) {
  Manager().RegisterScene("Broken", [this](Scene& scene) {
    // The component is attached before the throw, so a half-built scene exists to be removed; no
    // "Broken." line may appear, not even OnDestroy.
    scene.CreateObject("half").AddComponent<Recorder>(journal_, "Broken");
    throw std::runtime_error("content/broken.json:3: unknown tile");
  });
  Manager().LoadScene("Loading");
  Take(journal_);
  EXPECT_THROW(Manager().LoadScene("Broken", LoadSceneMode::Additive), std::runtime_error);
  EXPECT_THAT(OpenNames(), ElementsAre("Loading"));

  // The synchronous load passes the exception on to its caller, while the asynchronous one ends as
  // done with a null scene and keeps the message in Error.
  auto op = Manager().LoadSceneAsync("Broken", LoadSceneMode::Additive);
  engine_.RunFrames(4, kNoStepFrame);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->LoadedScene(), nullptr);
  EXPECT_THAT(op->Error(), ::testing::HasSubstr("unknown tile"));
  EXPECT_THAT(OpenNames(), ElementsAre("Loading"));
  EXPECT_THAT(journal_, ::testing::Not(::testing::Contains(::testing::StartsWith("Broken."))));
}

TEST_F(SceneLoadingTest, FindsComponentsOfInactiveObjects) {
  Scene* scene = Manager().LoadScene("Game");
  SceneObject& hidden = scene->CreateObject("hidden");
  SceneObject& deep = scene->CreateObject("deep", &hidden.GetTransform());
  // Deep keeps its own active flag and is inactive only through its parent.
  hidden.SetActive(false);
  auto& target = deep.AddComponent<Recorder>(journal_, "deep");
  EXPECT_EQ(scene->FindComponent<Recorder>(), scene->RootObjects().front()->Attached<Recorder>());
  // Scene searches include inactive objects unless told otherwise, whereas the AttachedIn calls
  // below skip them unless passed true. The wildcard stands for the recorder on the Game root.
  EXPECT_THAT(scene->FindComponents<Recorder>(), ElementsAre(::testing::_, &target));
  EXPECT_EQ(scene->FindComponents<Recorder>(false).size(), 1u);
  // The search upwards begins at the object itself, so it finds deep's own recorder.
  EXPECT_EQ(deep.AttachedInParent<Recorder>(true), &target);
  EXPECT_EQ(deep.AttachedInParent<Recorder>(), nullptr);
  EXPECT_EQ(hidden.AttachedInChildren<Recorder>(), nullptr) << "inactive skipped by default";
  EXPECT_EQ(hidden.AttachedInChildren<Recorder>(true), &target);
  EXPECT_EQ(scene->FindObject("deep"), &deep);
}

}  // namespace
}  // namespace engine
