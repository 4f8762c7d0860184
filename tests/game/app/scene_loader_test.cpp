/*
 * Checks how scene types become scene names and how loads and unloads spread over frames. The
 * fixture registers an empty scene under each type's name and attaches the scheduler; the tests
 * then start an operation through the loader and step the engine with RunFrame to see when its
 * effect shows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"
#include "game/app/boot/scene_loader.h"

using game::app::SceneLoader;
using game::app::SceneType;

namespace {

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "nightfare-app-tests";
    engine_ = std::make_unique<engine::Engine>(o);
    engine::async::Scheduler::Attach(*engine_);
    // The loader finds scenes by the name of the enum member, so these strings must match those
    // names exactly.
    for (const char* name : {"Loading", "NightCityNew", "Ui"}) {
      engine_->Scenes().RegisterScene(name, [](engine::Scene&) {});
    }
  }
  bool Open(const char* name) const { return engine_->Scenes().GetSceneByName(name) != nullptr; }

  std::unique_ptr<engine::Engine> engine_;
  SceneLoader loader_;
};

}  // namespace

TEST(SceneLoaderNames, AreTheMemberNames) {
  EXPECT_EQ(SceneLoader::GetSceneNameByType(SceneType::Loading), "Loading");
  EXPECT_EQ(SceneLoader::GetSceneNameByType(SceneType::NightCityNew), "NightCityNew");
  EXPECT_EQ(SceneLoader::GetSceneNameByType(SceneType::Ui), "Ui");
  // A value without a member turns into its number as text.
  EXPECT_EQ(SceneLoader::GetSceneNameByType(static_cast<SceneType>(7)), "7");
  EXPECT_EQ(static_cast<int>(SceneType::Ui), 2);
}

TEST_F(SceneLoaderTest, CompletesAtTheActivationMarkBeforeTheSceneIsActive) {
  loader_.LoadScene("Loading");
  engine_->Scenes().SetBackgroundLoadFrames(3);
  auto task = loader_.LoadSceneAsync(SceneType::NightCityNew, engine::LoadSceneMode::Additive);
  // -1 means not seen yet, so only the first frame of each event is recorded. Ten frames leave
  // room beyond the expected fourth.
  int completedAt = -1;
  int openAt = -1;
  for (int frame = 1; frame <= 10; ++frame) {
    engine_->RunFrame();
    if (completedAt < 0 && task.IsCompleted()) completedAt = frame;
    if (openAt < 0 && Open("NightCityNew")) openAt = frame;
  }
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  // Three frames of background loading, seen at the next frame's yield; activation then
  // happens at the end of that frame.
  EXPECT_EQ(completedAt, 4);
  EXPECT_EQ(openAt, 4);
  EXPECT_TRUE(Open("Loading"));  // additive
}

TEST_F(SceneLoaderTest, UnknownSceneFaultsAndUnloadIsDeferred) {
  engine_->Scenes().RegisterScene("Other", [](engine::Scene&) {});
  auto bad = loader_.LoadSceneAsync(static_cast<SceneType>(9), engine::LoadSceneMode::Additive);
  // No scene is registered under "9", and the task has already faulted before any frame runs.
  EXPECT_TRUE(bad.IsFaulted());
  (void)bad.Exception();

  loader_.LoadScene("Loading");
  loader_.UnloadSceneAsync(SceneType::Loading);
  // The unload has only been requested; the scene stays open until the next frame has run.
  EXPECT_TRUE(Open("Loading"));
  engine_->RunFrame();
  EXPECT_FALSE(Open("Loading"));
  loader_.UnloadSceneAsync(SceneType::Loading);  // not open: nothing happens
  engine_->RunFrame();
}
