#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "game/app/boot/loading_bar_widget.h"
#include "game/app/boot/loading_scene_initer.h"
#include "game/app/boot/scene_loader.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/scenes/boot/boot_scenes.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/scenes/registry/scene_registry.h"
#include "tests/game/app/app_fixture.h"

using game::app::LoadingBarWidget;

namespace {

// The real scenes over a project container that binds the scene loader and the save
// container (the game scene registers its progress records there).
class BootTest : public AppTest {
 protected:
  BootTest() {
    auto& di = engine::di::DiSystem::Attach(*engine_);
    di.ComposeProject(
        {std::make_shared<engine::di::FunctionInstaller>(
             [](engine::di::Container& c) { c.Bind<game::app::SceneLoader>().Shared(); }),
         std::make_shared<game::app::SaveSystemInstaller>()});
    auto& scenes = engine_->Scenes();
    scenes.onSceneActivated.Add([this](engine::Scene& s) { Mark("open " + s.Name()); });
    scenes.onSceneUnloaded.Add([this](engine::Scene& s) { Mark("close " + s.Name()); });
  }
  ~BootTest() override { engine_->Shutdown(); }  // scene events still report to this fixture
  void Mark(const std::string& what) {
    events_.push_back(what + "@" + std::to_string(engine_->GetClock().FrameCount()));
  }
  // Opens the splash scene (closing the test scene) and runs the first frame, after which
  // "Loading" is open; the bar's raises are recorded.
  LoadingBarWidget& Boot(bool withUi = true) {
    if (withUi) {
      game::scenes::RegisterScenes(engine_->Scenes());
    } else {
      engine_->Scenes().RegisterScene("Splash", game::scenes::BuildSplashScene);
      engine_->Scenes().RegisterScene("Loading", game::scenes::BuildLoadingScene);
      engine_->Scenes().RegisterScene("NightCityNew", game::scenes::BuildNightCityScene);
    }
    engine_->Scenes().LoadScene(game::scenes::kSplashScene);
    engine_->RunFrame(0.1f);
    engine::Scene* loading = engine_->Scenes().GetSceneByName("Loading");
    EXPECT_NE(loading, nullptr);
    auto* bar = loading->FindComponent<LoadingBarWidget>();
    bar->OnProgressBarFilled.Add([this] { Mark("filled"); });
    return *bar;
  }
  std::vector<std::string> OpenScenes() const {
    std::vector<std::string> out;
    for (engine::Scene* s : engine_->Scenes().OpenScenes()) out.push_back(s->Name());
    return out;
  }

  std::vector<std::string> events_;
};

}  // namespace

TEST_F(BootTest, WalksFromSplashToTheGameAndInterfaceAndClosesLoadingOnce) {
  engine_->Scenes().SetBackgroundLoadFrames(10);  // slower than the 0.6 s fill to 90 %
  LoadingBarWidget& bar = Boot();
  engine_->RunFrames(40, 0.1f);
  // Loading opens at the end of frame 1 and starts both loads, which reach 0.9 at the end of
  // frame 10; frame 11 sees the mark, fills to 1 and activates both; the fill ends 0.6 s
  // later.
  EXPECT_EQ(events_, (std::vector<std::string>{"close Test@0", "open Splash@0", "close Splash@1",
                                               "open Loading@1", "open NightCityNew@11",
                                               "open Ui@11", "filled@17", "close Loading@17"}));
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"NightCityNew", "Ui"}));
  (void)bar;
}

TEST_F(BootTest, ScenesFasterThanTheBarStillWaitForTheFillToOne) {
  engine::log::Capture log;
  engine_->Scenes().SetBackgroundLoadFrames(1);
  LoadingBarWidget& bar = Boot();
  float fillWhenScenesOpened = -1.0f;
  engine_->Scenes().onSceneActivated.Add([&](engine::Scene& s) {
    if (s.Name() == "Ui") fillWhenScenesOpened = bar.loadingFillImage->FillAmount();
  });
  engine_->RunFrames(30, 0.1f);
  EXPECT_LT(fillWhenScenesOpened, 0.9f);  // the first fill was still running
  // The loads reach 0.9 at the end of frame 1; UpdateProgress(1) at frame 2 replaces the
  // running fill and ends 0.6 s later: raised once, then Loading closes.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "filled@8"), 1);
  EXPECT_EQ(std::count_if(events_.begin(), events_.end(),
                          [](const std::string& e) { return e.rfind("close Loading", 0) == 0; }),
            1);
  EXPECT_EQ(events_.back(), "close Loading@8");
  EXPECT_EQ(log.Count("Loading: scene closed"), 1u);
  EXPECT_EQ(log.Count("Loading: scenes ready"), 1u);
}

TEST_F(BootTest, AnUnknownSceneEndsTheFlowAndLeavesTheBarAtNinetyPercent) {
  engine::log::Capture log;
  LoadingBarWidget& bar = Boot(/*withUi=*/false);
  engine_->RunFrames(30, 0.1f);
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Ui"));
  EXPECT_NEAR(bar.loadingFillImage->FillAmount(), 0.9f, 1e-5f);
  EXPECT_EQ(std::count_if(events_.begin(), events_.end(),
                          [](const std::string& e) { return e.rfind("filled", 0) == 0; }),
            0);
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Loading", "NightCityNew"}));
}

TEST_F(AppTest, LoadingBarRaisesOnceAfterTheSecondFill) {
  engine::SceneObject& object = scene_->CreateObject("Bar");
  auto& bar = object.AddComponent<LoadingBarWidget>();
  auto& back = object.AddComponent<engine::ui::Image>();
  engine::SceneObject& front = scene_->CreateObject("Front", &object.GetTransform());
  auto& fore = front.AddComponent<engine::ui::Image>();
  back.SetFillAmount(0.0f);
  fore.SetFillAmount(0.0f);
  bar.loadingFillImage = &back;
  bar.loadingFillImageForeground = &fore;
  bar.fillingAnimationDuration = 1.0f;
  std::vector<long long> raised;
  bar.OnProgressBarFilled.Add([&] { raised.push_back(engine_->GetClock().FrameCount()); });

  bar.UpdateProgress(0.9f);
  engine_->RunFrames(5, 0.1f);
  EXPECT_NEAR(back.FillAmount(), 0.9f * 0.125f, 1e-4f);  // cubic ease-in at half time
  EXPECT_EQ(back.FillAmount(), fore.FillAmount());
  bar.UpdateProgress(1.0f);  // the running fill stops where it is; a new one starts there
  engine_->RunFrames(9, 0.1f);
  EXPECT_TRUE(raised.empty());
  engine_->RunFrames(6, 0.1f);
  EXPECT_EQ(raised, std::vector<long long>{15});
  EXPECT_EQ(back.FillAmount(), 1.0f);
  EXPECT_EQ(fore.FillAmount(), 1.0f);

  bar.UpdateProgress(0.5f);  // a smaller target raises nothing
  engine_->RunFrames(20, 0.1f);
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_EQ(back.FillAmount(), 0.5f);
}
