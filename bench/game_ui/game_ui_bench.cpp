// The interface scene's frame with the HUD and the victory window open: its layout after a
// change (the money counter's text and a resize), the draw list, and the pointer hit test
// over the claim button; and a whole headless frame of the interface.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/async/scheduler.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/level/game_observer.h"
#include "game/persistence/progress/progress_decorators.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/scenes/ui/ui_scene.h"
#include "game/taxi/result/level_result.h"
#include "game/ui/hud/hud_view.h"
#include "game/ui/hud/widget_data_providers.h"
#include "game/ui/screens/victory_window_view.h"

namespace {

// Meets both level interfaces with empty bodies, so a request to load or start a level changes
// nothing under the benchmark.
class IdleLevel final : public game::level::ILoadable, public game::level::IStartable {
 public:
  using Interfaces = engine::di::Types<game::level::ILoadable, game::level::IStartable>;
  void LoadNext() override {}
  void StartLevel() override {}
};

// The real interface scene over a game scene holding only what the interface reaches, with
// the day's results window open.
struct Interface {
  // Must stay above the engine: members are initialised in the order they are declared, and the
  // engine's options read this path. The process id keeps two runs at the same time out of each
  // other's saves.
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("nightfare-ui-bench-" + std::to_string(getpid()));
  engine::Engine engine{Options(data)};
  engine::Scene* ui = nullptr;

  // Static because it runs while the members are still being initialised; it uses only the folder
  // passed in.
  static engine::EngineOptions Options(const std::filesystem::path& folder) {
    engine::EngineOptions o;
    o.dataDir = folder;
    o.contentDir = NF_CONTENT_DIR;
    return o;
  }

  // Brings the interface to the state being measured. The systems are attached and the project
  // composed before any scene loads, then the game scene loads, then the interface scene on top of
  // it.
  Interface() {
    engine::async::Scheduler::Attach(engine);
    engine::tween::TweenManager::Attach(engine);
    engine::input::Input::Of(engine).SetScreenSize({1280, 720});
    auto& di = engine::di::DiSystem::Attach(engine);
    di.ComposeProject({std::make_shared<game::app::SaveSystemInstaller>()});
    engine.Scenes().RegisterScene("NightCityNew", [](engine::Scene& scene) {
      auto& context = scene.Extension<engine::di::SceneContext>();
      context.AddInstaller(std::make_shared<game::persistence::SaveablesInstaller>());
      // These bindings supply the saved progress, widget data, level result and level events from
      // the game scene's container, with no city or taxi behind them.
      context.AddInstaller([](engine::di::Container& c) {
        game::persistence::BindProgressDecorators(c);
        game::ui::BindWidgetDataProviders(c);
        c.BindSelfAndInterfaces<game::taxi::LevelResultProvider, game::taxi::ILevelResult>()
            .Shared();
        c.BindInterfaces<game::level::GameObserver>().Shared();
        c.BindInterfaces<IdleLevel>().Shared();
      });
    });
    engine.Scenes().RegisterScene("Ui", game::scenes::BuildUiScene);
    engine::Scene* game = engine.Scenes().LoadScene("NightCityNew");
    // Additive keeps the game scene loaded beside this one; its container is still needed below.
    ui = engine.Scenes().LoadScene("Ui", engine::LoadSceneMode::Additive);
    engine.RunFor(0.5f);
    auto& c = *game->Extension<engine::di::SceneContext>().GetContainer();
    // The result is stored before the level end is announced, so whatever reacts to the end finds
    // the figures in place. The second run of frames gives the results window time to open.
    c.Resolve<game::taxi::ILevelResult>().SetResultData(5, 120, 18);
    c.Resolve<game::level::IObservable>().LevelEnd();
    engine.RunFor(1.0f);
  }
  // The engine shuts down before its data folder is deleted. The error code overload keeps a
  // failed delete from throwing out of the destructor.
  ~Interface() {
    engine.Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }
  // The centre of the button's world rectangle, used as the pointer position for the hit test. The
  // results window's view must exist in the scene, as the pointer is used unchecked.
  glm::vec2 ClaimButton() const {
    auto* view = ui->FindComponent<game::ui::VictoryWindowView>();
    return view->nextDayButton->Attached<engine::ui::UiTransform>()->WorldRect().Center();
  }
};

void BM_InterfaceLayoutDrawAndHit(benchmark::State& state) {
  Interface ui;
  auto& system = engine::ui::UiSystem::Of(ui.engine);
  auto& router = engine::input::PointerRouter::Of(ui.engine);
  auto* hud = ui.ui->FindComponent<game::ui::HudView>();
  const glm::vec2 button = ui.ClaimButton();
  std::size_t commands = 0;
  std::int32_t money = 0;
  for (auto _ : state) {
    // The value grows on each pass (1, 2, 3), so the counter never gets the same amount twice in a
    // row and the change is part of the cost.
    hud->UpdateMoneyWidgetValue(++money);
    engine::ui::DrawList list = system.BuildDrawList();
    auto hits = router.RaycastAll(button);
    commands = list.size();
    benchmark::DoNotOptimize(list.data());
    benchmark::DoNotOptimize(hits.data());
  }
  // The size of the last pass's draw list, reported beside the time so that a change in cost can
  // be compared with a change in content.
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_InterfaceLayoutDrawAndHit)->Unit(benchmark::kMicrosecond);

void BM_InterfaceRelayout(benchmark::State& state) {
  Interface ui;
  auto& input = engine::input::Input::Of(ui.engine);
  int flip = 0;
  for (auto _ : state) {
    // Alternates landscape and portrait so that the size differs from the pass before. Only the
    // first pass repeats the 1280 by 720 already set by the constructor.
    input.SetScreenSize(flip++ % 2 == 0 ? glm::ivec2(1280, 720) : glm::ivec2(1080, 1920));
  }
}
BENCHMARK(BM_InterfaceRelayout)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the two scenes (updates, animators, tweens, the draw list is
// not built without a renderer).
void BM_InterfaceFrame(benchmark::State& state) {
  Interface ui;
  for (auto _ : state) ui.engine.RunFrame();
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
