/*
 * Runs the interface windows on top of the project's composed services and checks how they open,
 * stack and close. Start prepares the data folder, the services and both scenes and keeps pointers
 * to the interface's container and windows controller, so a test has to call it before any other
 * helper. Tests then press buttons or call a controller, run simulated time, and read the window
 * stack, the opened addresses and the recorded ad events. The support mail test at the end needs
 * none of this and builds its messenger directly.
 */
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/level/game_observer.h"
#include "game/persistence/progress/progress_decorators.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/scenes/ui/ui_scene.h"
#include "game/services/ads/ads_installer.h"
#include "game/services/ads/ads_service.h"
#include "game/services/ads/simulated_mediation_network.h"
#include "game/services/remote_config/app_version.h"
#include "game/services/remote_config/remote_config_installer.h"
#include "game/taxi/result/level_result.h"
#include "game/ui/app_update/app_update_window.h"
#include "game/ui/hud/widget_data_providers.h"
#include "game/ui/main_screen/main_screen_window.h"
#include "game/ui/no_ads/no_ads_window.h"
#include "game/ui/restart/restart_window.h"
#include "game/ui/screens/game_screen_window.h"
#include "game/ui/windows/windows_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace game::ui;

// Joins event and placement into one string and drops the parameters, so a test can compare the
// whole sequence at once.
class RecordingAnalytics final : public game::ads::IAdAnalytics {
 public:
  void TrackAdAnalytics(const std::string& eventName, const std::string& placement,
                        const game::ads::AdParameters&) override {
    events.push_back(eventName + "@" + placement);
  }
  std::vector<std::string> events;
};

constexpr const char* kStore = "https://store.example.test/night-fare";

// The project's services as the game composes them (no remote address: the shipped defaults
// and the values kept in the data folder hold), a game scene with what the interface reaches,
// and the real interface scene.
class MenusTest : public ::testing::Test {
 protected:
  void Start(const std::string& minimalVersion) {
    // Written before the services are composed, so that the value is there for them to load. The
    // stream is a temporary and closes the file at the end of the statement. The version goes in
    // without escaping, so it must not contain quotes.
    std::ofstream(folder_.Root() / game::remote_config::kActivatedRemoteValuesFile)
        << R"({"minimal_app_version": ")" << minimalVersion << R"("})";
    engine::EngineOptions options;
    options.dataDir = folder_.Root();
    options.contentDir = NF_CONTENT_DIR;
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Engine& e = *engine_;
    // Makes the ads independent of the network of the machine that runs the test.
    e.GetNetwork().Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The tests read the addresses from Opened(), so the observer has nothing to do.
    e.Urls().SetObserver([](const std::string&) {});
    e.Settings().SetString(game::remote_config::AppVersionComparerSettings::kAndroidStoreUrl,
                           kStore);
    e.Settings().SetString(MailSupportMessenger::kEmailSetting, "help@example.test");
    engine::async::Scheduler::Attach(e);
    engine::tween::TweenManager::Attach(e);
    auto& di = engine::di::DiSystem::Attach(e);
    // A local copy of the shared pointer for the lambda to capture, so the installer holds the
    // recorder itself and not the fixture.
    auto analytics = analytics_;
    di.ComposeProject(
        {std::make_shared<game::app::SaveSystemInstaller>(),
         std::make_shared<game::remote_config::AppVersionSettingsInstaller>(),
         std::make_shared<game::remote_config::RemoteConfigInstaller>(),
         std::make_shared<game::remote_config::AppVersionComparerInstaller>(),
         std::make_shared<engine::di::FunctionInstaller>([analytics](engine::di::Container& c) {
           c.Bind<game::ads::IAdAnalytics>().Shared().UseInstance(analytics);
         }),
         std::make_shared<game::ads::AdsInstaller>()});
    e.Scenes().RegisterScene("NightCityNew", [](engine::Scene& scene) {
      auto& context = scene.Extension<engine::di::SceneContext>();
      context.AddInstaller(std::make_shared<game::persistence::SaveablesInstaller>());
      context.AddInstaller([](engine::di::Container& c) {
        game::persistence::BindProgressDecorators(c);
        BindWidgetDataProviders(c);
        c.BindSelfAndInterfaces<game::taxi::LevelResultProvider, game::taxi::ILevelResult>()
            .Shared();
        c.BindInterfaces<game::level::GameObserver>().Shared();
      });
    });
    e.Scenes().RegisterScene("Ui", game::scenes::BuildUiScene);
    e.Scenes().LoadScene("NightCityNew");
    // Additive loading keeps the game scene alive beside the interface, which uses what that scene
    // binds.
    ui_ = e.Scenes().LoadScene("Ui", engine::LoadSceneMode::Additive);
    container_ = ui_->Extension<engine::di::SceneContext>().GetContainer();
    windows_ = &container_->Resolve<WindowsController>();
    e.RunFor(1.0f);  // the first frame's windows; the network has its first rewarded video
  }
  ~MenusTest() override {
    // The engine is still null if a test ends before Start has created it.
    if (engine_) engine_->Shutdown();
  }

  const std::vector<IWindowController*>& Stack() const { return windows_->OpenedWindows(); }
  // The last entry is the window on top; an empty stack gives null.
  IWindowController* Top() const { return Stack().empty() ? nullptr : Stack().back(); }
  template <class T>
  T* Window() const {
    // Gives null when the window is not found, so callers that expect it to be missing can test
    // for that.
    return dynamic_cast<T*>(windows_->Find<T>());
  }
  // Showing a window is asynchronous and is not awaited here; half a second of simulated time lets
  // it finish. The result is used without a null check, so the window must be open by then.
  RestartWindowController& OpenRestart() {
    windows_->ShowWindow<RestartWindowController>().Forget();
    engine_->RunFor(0.5f);
    return *Window<RestartWindowController>();
  }

  // Declared before the engine and therefore destroyed after it, so the data folder outlasts the
  // engine that uses it.
  nf_test::SaveFolder folder_;
  std::shared_ptr<RecordingAnalytics> analytics_ = std::make_shared<RecordingAnalytics>();
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* ui_ = nullptr;
  engine::di::Container* container_ = nullptr;
  WindowsController* windows_ = nullptr;
};

struct PromptCase {
  const char* minimal;
  bool prompt;
};

class UpdatePromptTest : public MenusTest, public ::testing::WithParamInterface<PromptCase> {};

// The game runs at the project's version, 0.1.0.
INSTANTIATE_TEST_SUITE_P(Versions, UpdatePromptTest,
                         ::testing::Values(PromptCase{"9.0", true}, PromptCase{"0.1.1", true},
                                           PromptCase{"0.1.0.1", true}, PromptCase{"0.1.0", false},
                                           PromptCase{"0.1", false}, PromptCase{"0.0.9", false},
                                           PromptCase{"not a version", false}));

TEST_P(UpdatePromptTest, OpensOverTheGameScreenExactlyWhenTheMinimumIsAbove) {
  Start(GetParam().minimal);
  ASSERT_FALSE(Stack().empty());
  EXPECT_EQ(Stack().front(), Window<GameScreenWindowController>());
  // With a prompt the stack holds the game screen and the prompt above it; otherwise the game
  // screen is alone.
  EXPECT_EQ(Stack().size(), GetParam().prompt ? 2u : 1u);
  auto* prompt = Window<AppUpdateWindowController>();
  EXPECT_EQ(prompt != nullptr && Top() == prompt, GetParam().prompt);
  if (!GetParam().prompt) return;
  // The game screen stays visible beneath; every press opens the store; the prompt stays.
  EXPECT_TRUE(Window<GameScreenWindowController>()->WindowView()->Object().ActiveSelf());
  // Three presses must give three opened addresses, so the button keeps working after its first
  // use.
  for (int i = 0; i < 3; ++i) prompt->WindowView()->updateButton->Press();
  EXPECT_EQ(engine_->Urls().Opened(), (std::vector<std::string>(3, kStore)));
  EXPECT_EQ(Top(), prompt);
  EXPECT_TRUE(prompt->WindowView()->Object().ActiveInHierarchy());
}

TEST_F(MenusTest, ContinueWatchesTheRewardedAdThenReturnsToTheGame) {
  Start("0.1");
  RestartWindowController& restart = OpenRestart();
  auto& network = container_->Resolve<game::ads::SimulatedMediationNetwork>();
  restart.WindowView()->continueButton->Press();
  // No frame has run since the press, so the ad has to start within the press itself.
  EXPECT_TRUE(network.IsShowing());
  EXPECT_TRUE(restart.Busy());
  restart.WindowView()->continueButton->Press();  // ignored while the ad runs
  engine_->RunFor(4.0f);
  // Four seconds in, the restart window is still on top; the return to the game comes only within
  // the three seconds that follow.
  EXPECT_EQ(Top(), &restart);
  engine_->RunFor(3.0f);  // the countdown ends (the ad closes itself headless), 1 s of grace
  EXPECT_FALSE(network.IsShowing());
  EXPECT_EQ(Top(), Window<GameScreenWindowController>());
  // Exactly one start and one show, which also proves that the second press did not ask for
  // another ad.
  EXPECT_EQ(analytics_->events, (std::vector<std::string>{"ad-rewarded_start@restart_screen",
                                                          "ad-rewarded_show@restart_screen"}));
}

TEST_F(MenusTest, ContinueWithAFailingAdStillReturnsToTheGame) {
  Start("0.1");
  // Makes the next ad fail when it is to be shown, so the path without a reward can be followed.
  container_->Resolve<game::ads::SimulatedMediationNetwork>().MutableSettings().showFailure =
      "Rewarded video is not ready";
  RestartWindowController& restart = OpenRestart();
  restart.WindowView()->continueButton->Press();
  engine_->RunFor(1.5f);
  EXPECT_EQ(Top(), Window<GameScreenWindowController>());
  // Only the last event is compared, so the test does not fix what is recorded before the failure.
  EXPECT_EQ(analytics_->events.back(), "ad-rewarded_fail@restart_screen");
}

TEST_F(MenusTest, ContinueOfflineShowsTheNoAdsNoticeWhichAPressCloses) {
  Start("0.1");
  RestartWindowController& restart = OpenRestart();
  // The connection is cut only after the restart window is open, so that start-up still runs with
  // a network.
  engine_->GetNetwork().Force(engine::NetworkReachability::NotReachable);
  restart.WindowView()->continueButton->Press();
  engine_->RunFor(0.5f);
  auto* notice = Window<NoAdsWindowController>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(Top(), notice);
  EXPECT_FALSE(container_->Resolve<game::ads::SimulatedMediationNetwork>().IsShowing());
  engine::input::PointerEventData click{};
  // The handler is called directly with an empty event, so where the pointer is plays no part.
  notice->WindowView()->OnPointerClick(click);
  engine_->RunFor(0.5f);
  EXPECT_EQ(Top(), &restart);
  // The window must be free again once the notice closes, or the player could not press anything
  // on it.
  EXPECT_FALSE(restart.Busy());
  EXPECT_TRUE(analytics_->events.empty());
}

TEST_F(MenusTest, RestartReturnsToTheGameScreen) {
  Start("0.1");
  RestartWindowController& restart = OpenRestart();
  engine::input::PointerEventData click{};
  restart.WindowView()->OnPointerClick(click);  // a press anywhere restarts
  engine_->RunFor(1.0f);
  EXPECT_EQ(Top(), Window<GameScreenWindowController>());
  // Going back does not reduce the stack to a single entry, so the size alone does not tell which
  // window is showing.
  EXPECT_EQ(Stack().size(), 2u);  // shown as a modal window over the screen beneath
}

TEST_F(MenusTest, MainScreenFlipsItsSettingsPanelAndMailsSupport) {
  Start("0.1");
  windows_->ShowWindow<MainScreenWindowController>().Forget();
  engine_->RunFor(0.5f);
  auto* main = Window<MainScreenWindowController>();
  ASSERT_NE(main, nullptr);
  MainScreenWindowView& view = *main->WindowView();
  auto& model = container_->Resolve<MainScreenWindowModel>();
  // A lambda, because the scale changes during the animation and has to be read anew for each
  // check.
  auto scaleX = [&] { return view.settingsPanel->GetTransform().LocalScale().x; };
  EXPECT_FLOAT_EQ(scaleX(), 0.0f);
  main->SettingsButtonClick();
  // The flag changes at once, while the panel's scale follows over the length of the animation.
  EXPECT_TRUE(model.IsSettingsPanelOpen);
  // The extra tenth of a second makes sure that the animation has ended before the scale is
  // compared.
  engine_->RunFor(view.settingsPanelAnimationDuration + 0.1f);
  EXPECT_FLOAT_EQ(scaleX(), 1.0f);
  main->SettingsButtonClick();
  EXPECT_FALSE(model.IsSettingsPanelOpen);
  engine_->RunFor(view.settingsPanelAnimationDuration + 0.1f);
  EXPECT_FLOAT_EQ(scaleX(), 0.0f);
  // Its buttons only raise the view's events; the controller listens to none of them.
  view.settingsButton->Press();
  EXPECT_FALSE(model.IsSettingsPanelOpen);
  main->OnContactUsButtonClick();
  // A count of one also shows that the earlier clicks on the settings opened no address.
  ASSERT_EQ(engine_->Urls().Opened().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(engine_->Urls().Opened()[0].rfind("mailto:help@example.test?subject=", 0), 0u);
}

TEST(SupportMail, AddressesThatCouldSteerTheMailAreRefused) {
  engine::UrlOpener urls;
  urls.SetObserver([](const std::string&) {});
  // Each entry breaks the form of a plain address in its own way: empty, no at sign, a query, a
  // space, two at signs, a slash, or a hash sign.
  for (const char* email : {"", "nobody", "a@b?cc=x@y", "a b@c", "a@b@c", "a@b/../c", "a@b#c"}) {
    MailSupportMessenger(urls, email, "Linux").StartMessaging();
  }
  EXPECT_TRUE(urls.Opened().empty());
  // The device text cannot add fields to the mail.
  MailSupportMessenger(urls, "help@example.test", "Linux 6.1 &cc=x@y").StartMessaging();
  ASSERT_EQ(urls.Opened().size(), 1u);
  // The ampersand, equals sign and at sign must arrive as %26, %3D and %40, which keeps them part
  // of the text instead of starting a new field.
  EXPECT_EQ(urls.Opened()[0].find("&cc="), std::string::npos);
  EXPECT_NE(urls.Opened()[0].find("%26cc%3Dx%40y"), std::string::npos);
}

}  // namespace
