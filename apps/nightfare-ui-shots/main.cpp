// nightfare-ui-shots MOMENT OUT.png [WIDTHxHEIGHT]
//   MOMENT: hud (the HUD while the first day is driven), victory (the results window of a day
//   with 5 passengers, $120 earned and $18 of penalties), burst (the coins half-way after the
//   claim), tester (the coin tester's debug buttons, with a burst to the day counter),
//   dayend (the first day played to its end, each passenger paying by itself, and its
//   results), dayclaim (that day's claim, the coins half-way), update (the update prompt of
//   an installation below the remote minimum), restart (the restart window), ad (the
//   simulated rewarded ad its continue button asks for). The game starts as usual in a real
//   window on the virtual clock, so a picture is
//   the same on every run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/window/window.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/level/level_roles.h"
#include "game/payment/mini_game.h"
#include "game/scenes/night_city/night_city_scene.h"
#include "game/scenes/registry/scene_registry.h"
#include "game/services/ads/ads_installer.h"
#include "game/services/remote_config/remote_config_installer.h"
#include "game/taxi/result/level_result.h"
#include "game/ui/ad_overlay/ad_overlay.h"
#include "game/ui/coin_picker/ui_coin_picker_tester.h"
#include "game/ui/restart/restart_window.h"
#include "game/ui/screens/victory_window_view.h"
#include "game/ui/windows/windows_controller.h"

namespace {

constexpr int kDriveFrames = 240;     // the loading scene has gone and the day is under way
constexpr int kResultFrames = 60;     // the victory window has finished showing
constexpr int kBurstFrames = 40;      // the coins are in the air
constexpr int kAdFrames = 90;         // the ad's countdown is under way
constexpr int kDayFrames = 10 * 900;  // a day ends well before 15 minutes

int Fail(const std::string& why) {
  std::fprintf(stderr, "nightfare-ui-shots: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(
        "usage: nightfare-ui-shots hud|victory|burst|tester|dayend|dayclaim|update|restart|ad "
        "OUT.png [WIDTHxHEIGHT]\n",
        stderr);
    return 2;
  }
  const std::string moment = argv[1];
  if (moment != "hud" && moment != "victory" && moment != "burst" && moment != "tester" &&
      moment != "dayend" && moment != "dayclaim" && moment != "update" && moment != "restart" &&
      moment != "ad") {
    return Fail("unknown moment");
  }
  engine::WindowOptions windowOptions;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &windowOptions.width, &windowOptions.height) != 2) {
    return Fail("size must be WIDTHxHEIGHT");
  }
  windowOptions.fullscreen = false;
  windowOptions.vsync = false;
  std::string windowError;
  auto window = engine::Window::Create(windowOptions, windowError);
  if (!window) return Fail("no window: " + windowError);

  engine::EngineOptions options;
  options.clockMode = engine::Clock::Mode::Virtual;
  options.contentDir = NF_CONTENT_DIR;
  const std::string dataDir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/nightfare-ui-shots-" + std::to_string(::getpid());
  options.dataDir = dataDir;
  if (moment == "update") {
    // A minimum above the running version, as a fetch of an earlier run left it.
    std::filesystem::create_directories(dataDir);
    std::ofstream(std::filesystem::path(dataDir) / game::remote_config::kActivatedRemoteValuesFile)
        << R"({"minimal_app_version": "99.0"})";
  }
  int status = 0;
  {
    engine::Engine engine(options);
    auto& renderer = engine::render::RenderSystem::Attach(
        engine, std::make_unique<engine::render::GlBackend>(
                    [w = window.get()] { return w->DrawableSize(); }));
    engine::ui::UiOverlay::Attach(engine);
    engine::input::ConnectWorldPointer(engine);
    engine::async::Scheduler::Attach(engine);
    engine::tween::TweenManager::Attach(engine);
    auto& di = engine::di::DiSystem::Attach(engine);
    game::scenes::RegisterScenes(engine.Scenes());
    if (moment == "dayend" || moment == "dayclaim") {
      // The same game scene without the mini-games: its stand-ins take each fare as paid.
      engine.Scenes().RegisterScene("NightCityNew", [](engine::Scene& scene) {
        game::scenes::BuildNightCityObjects(scene);
        game::scenes::NightCityComposition composition;
        composition.paymentMiniGames = false;
        game::scenes::AddNightCityInstallers(scene, composition);
      });
    }
    game::app::RegisterProjectAssets(engine.GetResources());
    engine.GetNetwork().Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    di.ComposeProject({std::make_shared<game::app::ProjectInstaller>(),
                       std::make_shared<game::app::SaveSystemInstaller>(),
                       std::make_shared<game::remote_config::AppVersionSettingsInstaller>(),
                       std::make_shared<game::remote_config::RemoteConfigInstaller>(),
                       std::make_shared<game::remote_config::AppVersionComparerInstaller>(),
                       std::make_shared<game::ui::AdOverlayInstaller>(),
                       std::make_shared<game::ads::AdsInstaller>()});
    engine.Scenes().LoadScene(engine.Scenes().FirstSceneName());

    auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        window->PumpEvents(engine);
        engine.RunFrame();
        window->Present();
      }
    };
    frames(kDriveFrames);
    if (moment == "dayend" || moment == "dayclaim") {
      engine::Scene* ui = engine.Scenes().GetSceneByName("Ui");
      auto* view = ui ? ui->FindComponent<game::ui::VictoryWindowView>() : nullptr;
      int frame = 0;
      // Fast forward: frames of a tenth of a second (physics keeps its fixed step), shown
      // without waiting for the display.
      auto& input = engine::input::Input::Of(engine);
      const glm::vec2 finger = glm::vec2(input.ScreenSize()) * glm::vec2(0.5f, 0.6f);
      for (; frame < kDayFrames; ++frame) {
        if (view == nullptr) view = ui ? ui->FindComponent<game::ui::VictoryWindowView>() : nullptr;
        if (view != nullptr && view->nextDayButton && view->nextDayButton->IsInteractable()) break;
        // The lane lesson stops the game the first time a car drives ahead of the taxi; a
        // touch, as it asks, lets it go on.
        const bool lesson = engine.GetClock().TimeScale() == 0.0f;
        if (lesson != input.PointerHeld()) input.MouseButton(lesson, finger);
        window->PumpEvents(engine);
        engine.RunFrame(0.1f);
      }
      frames(30);
      if (frame == kDayFrames) return Fail("the day did not end");
      if (moment == "dayclaim") {
        view->nextDayButton->Press();
        frames(kBurstFrames);
      }
    } else if (moment == "tester") {
      engine::Scene* ui = engine.Scenes().GetSceneByName("Ui");
      auto* tester = ui ? ui->FindComponent<game::ui::UICoinPickerTester>() : nullptr;
      if (tester == nullptr) return Fail("no coin tester");
      tester->drawControllGUI = true;
      frames(3);
      tester->LaunchDebug();
      frames(kBurstFrames);
    } else if (moment == "restart" || moment == "ad") {
      engine::di::Container* ui = di.SceneContainer("Ui");
      if (ui == nullptr) return Fail("the interface scene is not open");
      auto& windows = ui->Resolve<game::ui::WindowsController>();
      windows.ShowWindow<game::ui::RestartWindowController>().Forget();
      frames(kResultFrames);
      if (moment == "ad") {
        auto* restart = windows.Find<game::ui::RestartWindowController>();
        auto* view = restart
                         ? dynamic_cast<game::ui::RestartWindowController*>(restart)->WindowView()
                         : nullptr;
        if (view == nullptr || !view->continueButton) return Fail("no restart window");
        view->continueButton->Press();
        frames(kAdFrames);
      }
    } else if (moment != "hud" && moment != "update") {
      engine::di::Container* game = di.SceneContainer("NightCityNew");
      if (game == nullptr) return Fail("the game scene is not open");
      game->Resolve<game::taxi::ILevelResult>().SetResultData(5, 120, 18);
      game->Resolve<game::level::IObservable>().LevelEnd();
      frames(kResultFrames);
      if (moment == "burst") {
        engine::Scene* ui = engine.Scenes().GetSceneByName("Ui");
        auto* view = ui ? ui->FindComponent<game::ui::VictoryWindowView>() : nullptr;
        if (view == nullptr || !view->nextDayButton) return Fail("no victory window");
        view->nextDayButton->Press();
        frames(kBurstFrames);
      }
    }
    bool failed = false;
    renderer.RequestScreenshot(argv[2], [&](const std::optional<std::string>& e) {
      failed = e.has_value();
      if (e) std::fprintf(stderr, "nightfare-ui-shots: %s\n", e->c_str());
    });
    frames(1);
    if (failed) status = 1;
    engine.Shutdown();
  }
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
  window.reset();
  return status;
}
