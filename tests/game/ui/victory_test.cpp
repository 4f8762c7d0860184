/*
 * Plays the end of a working day through the real interface scene: results, claim, flying coins,
 * payment and the next day. A game scene supplies the saves, the result provider and a fake level
 * controller, and the interface scene is loaded on top of it. EndDay stores results and signals
 * the level's end, which opens the victory window; a claim then pays on the first coin, advances
 * the level, and starts the next day after the last coin. The tests move the engine clock forward
 * and compare the window stack, the recorded money totals and the saved files.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/async/scheduler.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/app/lifecycle/project_installer.h"
#include "game/level/game_observer.h"
#include "game/persistence/progress/progress_decorators.h"
#include "game/persistence/progress/saveables_installer.h"
#include "game/scenes/ui/ui_scene.h"
#include "game/services/haptics/haptic_feedback.h"
#include "game/services/haptics/haptic_queue.h"
#include "game/taxi/result/level_result.h"
#include "game/ui/coin_picker/ui_coin_picker.h"
#include "game/ui/hud/hud_view.h"
#include "game/ui/hud/widget_data_providers.h"
#include "game/ui/screens/game_screen_window.h"
#include "game/ui/screens/victory_window_controller.h"
#include "game/ui/windows/windows_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using game::ui::GameScreenWindowController;
using game::ui::VictoryWindowController;
using game::ui::VictoryWindowResultTableView;

// The level controller's two roles: loading advances the saved level.
class FakeLevelController final : public game::level::ILoadable, public game::level::IStartable {
 public:
  using Interfaces = engine::di::Types<game::level::ILoadable, game::level::IStartable>;
  using Dependencies = engine::di::Types<game::persistence::ILevelProgressSaveable>;
  explicit FakeLevelController(game::persistence::ILevelProgressSaveable& level) : level_(&level) {}
  void LoadNext() override {
    ++loads;
    level_->IncreaseLevel();
    // The hook runs after the saved level has advanced, and may be empty.
    if (onLoad) onLoad();
  }
  void StartLevel() override {
    ++starts;
    if (onStart) onStart();
  }
  int loads = 0;
  int starts = 0;
  std::function<void()> onLoad, onStart;

 private:
  game::persistence::ILevelProgressSaveable* level_;
};

// The project's save container, a game scene with what the interface reaches of it, and the
// real interface scene over it.
class VictoryTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so folder_ has to stay declared before engine_, whose
  // options take the save path from it. Destruction runs the other way, so the folder outlives the
  // engine.
  VictoryTest() : engine_(Options(folder_)) {
    engine::async::Scheduler::Attach(engine_);
    engine::tween::TweenManager::Attach(engine_);
    auto& di = engine::di::DiSystem::Attach(engine_);
    di.ComposeProject({std::make_shared<game::app::SaveSystemInstaller>()});
    // The haptic queue and backend are reached through static calls and outlast a test, so both
    // are set up here and cleared in the destructor.
    game::haptics::HapticQueue::Reset();
    game::haptics::HapticFeedback::SetBackend(haptics_);
    engine_.Scenes().RegisterScene("NightCityNew", [](engine::Scene& scene) {
      auto& context = scene.Extension<engine::di::SceneContext>();
      context.AddInstaller(std::make_shared<game::persistence::SaveablesInstaller>());
      context.AddInstaller([](engine::di::Container& c) {
        game::persistence::BindProgressDecorators(c);
        game::ui::BindWidgetDataProviders(c);
        c.BindSelfAndInterfaces<game::taxi::LevelResultProvider, game::taxi::ILevelResult>()
            .Shared();
        c.BindInterfaces<game::level::GameObserver>().Shared();
        c.BindSelfAndInterfaces<FakeLevelController>().Shared();
      });
    });
    engine_.Scenes().RegisterScene("Ui", game::scenes::BuildUiScene);
    game_ = engine_.Scenes().LoadScene("NightCityNew");
    // Loaded additively, so the game scene and its container stay alive beneath the interface.
    ui_ = engine_.Scenes().LoadScene("Ui", engine::LoadSceneMode::Additive);
    auto& gameScene = *game_->Extension<engine::di::SceneContext>().GetContainer();
    level_ = &gameScene.Resolve<FakeLevelController>();
    result_ = &gameScene.Resolve<game::taxi::LevelResultProvider>();
    observable_ = &gameScene.Resolve<game::level::IObservable>();
    money_ = &gameScene.Resolve<game::persistence::IMoneyProgressSaveable>();
    // The callback reads money_, so that pointer is resolved first. It records the new total, not
    // the amount added.
    gameScene.Resolve<game::persistence::IMoneyInfo>().SubscribeMoneyUpdate(
        [this] { moneyChanges_.push_back(money_->Money()); });
    windows_ = &ui_->Extension<engine::di::SceneContext>()
                    .GetContainer()
                    ->Resolve<game::ui::WindowsController>();
    picker_ = ui_->FindComponent<game::ui::UICoinPicker>();
    engine_.RunFor(0.5f);  // the interface's first frame opens the in-game screen
  }
  // The engine stops while the haptic backend is still set; after that the shared haptic state is
  // cleared for the next test.
  ~VictoryTest() override {
    engine_.Shutdown();
    game::haptics::HapticFeedback::SetBackend(nullptr);
    game::haptics::HapticQueue::Reset();
  }
  // Called from the initialiser list before engine_ exists, so it is static and takes just the
  // folder.
  static engine::EngineOptions Options(const nf_test::SaveFolder& folder) {
    engine::EngineOptions options;
    options.dataDir = folder.Root();
    options.contentDir = NF_CONTENT_DIR;
    return options;
  }

  // The back of the list is the window on top; an empty stack gives null.
  game::ui::IWindowController* Top() const {
    return windows_->OpenedWindows().empty() ? nullptr : windows_->OpenedWindows().back();
  }
  // Find gives null for a window that has no controller yet, so call this after EndDay has opened
  // the window.
  VictoryWindowController& Victory() const { return *windows_->Find<VictoryWindowController>(); }
  GameScreenWindowController& GameScreen() const {
    return *windows_->Find<GameScreenWindowController>();
  }
  // A missing object yields a readable text such as "(no Profit)", so the comparison fails with a
  // message instead of a null access.
  std::string Label(const char* name) const {
    engine::SceneObject* object = ui_->FindObject(name);
    return object ? object->Attached<engine::ui::Text>()->GetText()
                  : "(no " + std::string(name) + ")";
  }
  std::string DayText() const {
    return ui_->FindComponent<game::ui::HudView>()->dayWidgetView->daysCounter->GetText();
  }
  std::string MoneyText() const {
    return ui_->FindComponent<game::ui::HudView>()->moneyWidgetView->moneyCount->GetText();
  }
  // The results go in before LevelEnd because the window it opens shows them from the provider.
  // The second that follows lets the window finish opening.
  void EndDay(int passengers, int earned, int penalty) {
    result_->SetResultData(passengers, earned, penalty);
    observable_->LevelEnd();
    engine_.RunFor(1.0f);
  }
  // Goes through the button, so a press has no effect while input is off; calling
  // OnClaimButtonClick bypasses that.
  void PressClaim() const { Victory().WindowView()->nextDayButton->Press(); }

  nf_test::SaveFolder folder_;
  engine::Engine engine_;
  std::shared_ptr<game::haptics::HapticRecorder> haptics_ =
      std::make_shared<game::haptics::HapticRecorder>();
  engine::Scene* game_ = nullptr;
  engine::Scene* ui_ = nullptr;
  FakeLevelController* level_ = nullptr;
  game::taxi::LevelResultProvider* result_ = nullptr;
  game::level::IObservable* observable_ = nullptr;
  game::persistence::IMoneyProgressSaveable* money_ = nullptr;
  game::ui::WindowsController* windows_ = nullptr;
  game::ui::UICoinPicker* picker_ = nullptr;
  // Money totals in order of arrival: rewards of 102 and then -15 give 102, 87.
  std::vector<int> moneyChanges_;
};

TEST_F(VictoryTest, ResultsTableTextsForADay) {
  struct Case {
    game::taxi::LevelResultData data;
    const char *passengers, *earned, *penalty, *profit;
  };
  // Earned and penalty have fixed signs, plus and minus, before the amount's magnitude; profit
  // takes its sign from earned minus penalty, with zero shown as plus. The last row needs more
  // than 32 bits: -2147483648 - 2147483647 = -4294967295.
  const std::vector<Case> cases = {
      {{5, 120, 18},
       "TOTAL PASSENGERS : 5",
       "EARNED : +$120",
       "PENALTY : -$18",
       "NET PROFIT : +$102"},
      {{3, 40, 0}, "TOTAL PASSENGERS : 3", "EARNED : +$40", "PENALTY : -$0", "NET PROFIT : +$40"},
      {{2, 10, 25}, "TOTAL PASSENGERS : 2", "EARNED : +$10", "PENALTY : -$25", "NET PROFIT : -$15"},
      {{0, 0, 0}, "TOTAL PASSENGERS : 0", "EARNED : +$0", "PENALTY : -$0", "NET PROFIT : +$0"},
      {{1, -2147483647 - 1, 2147483647},
       "TOTAL PASSENGERS : 1",
       "EARNED : +$2147483648",
       "PENALTY : -$2147483647",
       "NET PROFIT : -$4294967295"},
  };
  for (const Case& c : cases) {
    const auto texts = VictoryWindowResultTableView::Format(c.data);
    EXPECT_EQ(texts.passengers, c.passengers);
    EXPECT_EQ(texts.earned, c.earned);
    EXPECT_EQ(texts.penalty, c.penalty);
    EXPECT_EQ(texts.profit, c.profit);
  }
  // The window shows the provider's results when the day ends.
  EndDay(5, 120, 18);
  EXPECT_EQ(Top(), &Victory());
  EXPECT_EQ(Label("TotalPassengers"), "TOTAL PASSENGERS : 5");
  EXPECT_EQ(Label("Profit"), "NET PROFIT : +$102");
}

TEST_F(VictoryTest, ClaimPaysOnceOnTheFirstCoinThenStartsTheNextDayAfterTheLastCoin) {
  EXPECT_EQ(Top(), &GameScreen());
  EXPECT_EQ(DayText(), "DAY: 1");
  EXPECT_EQ(MoneyText(), "0");
  EndDay(5, 120, 18);
  ASSERT_EQ(Top(), &Victory());

  // Samples, at the moment of loading, whether the payment was still missing. If loading never
  // happened this would stay false, which the check on loads rules out.
  bool loadedBeforePaying = false;
  level_->onLoad = [&] { loadedBeforePaying = moneyChanges_.empty(); };
  // Starts as true, so a day that never starts fails the test too. On time means that the game
  // screen is on top and fully opaque, with every created coin back in the pool.
  bool startedTooEarly = true;
  level_->onStart = [&] {
    auto* screenGroup = GameScreen().WindowView()->Attached<engine::ui::UiGroup>();
    startedTooEarly = Top() != &GameScreen() || picker_->PooledCount() != picker_->CreatedCount() ||
                      screenGroup->Alpha() < 1.0f;
  };
  PressClaim();
  PressClaim();                    // input is off now
  Victory().OnClaimButtonClick();  // and a press that gets through anyway pays nothing more
  EXPECT_TRUE(Victory().Claiming());
  // The three claim attempts above leave one haptic entry between them.
  EXPECT_EQ(haptics_->Entries().size(), 1u);
  EXPECT_EQ(haptics_->Entries()[0].type, game::haptics::HapticTypes::LightImpact);
  engine_.RunFor(0.3f);
  EXPECT_TRUE(moneyChanges_.empty());  // no coin has arrived yet
  engine_.RunFor(4.0f);

  // 120 - 18 = 102, paid as a single total rather than coin by coin.
  EXPECT_EQ(moneyChanges_, std::vector<int>{102});
  EXPECT_EQ(picker_->CreatedCount(), 12u);  // one burst
  EXPECT_FALSE(loadedBeforePaying);
  EXPECT_EQ(level_->loads, 1);
  EXPECT_EQ(level_->starts, 1);
  EXPECT_FALSE(startedTooEarly);
  EXPECT_EQ(Top(), &GameScreen());
  EXPECT_FALSE(Victory().WindowView()->Object().ActiveSelf());
  // The HUD follows; the records were saved with the day's reward and the next day.
  EXPECT_EQ(DayText(), "DAY: 2");
  EXPECT_EQ(MoneyText(), "102");
  // The -1 fallback makes a missing key fail. The saved level counts from 0 while the HUD counts
  // from 1, so a saved 1 goes with "DAY: 2".
  const auto money = nlohmann::json::parse(folder_.Read("MoneyProgressData.sav"));
  const auto level = nlohmann::json::parse(folder_.Read("LevelProgressData.sav"));
  EXPECT_EQ(money.value("money", -1), 102) << money.dump();
  EXPECT_EQ(level.value("current_level", -1), 1) << level.dump();
}

TEST_F(VictoryTest, AWindowShownAgainWithoutANewDayEndPaysNothing) {
  EndDay(5, 120, 18);
  PressClaim();
  engine_.RunFor(4.0f);
  ASSERT_EQ(moneyChanges_, std::vector<int>{102});

  // Opens the window directly, without LevelEnd, so there is no unclaimed reward. The claim still
  // closes the window but causes no payment, load or start.
  windows_->ShowWindow<VictoryWindowController>().Forget();
  engine_.RunFor(1.0f);
  ASSERT_EQ(Top(), &Victory());
  PressClaim();
  engine_.RunFor(4.0f);
  EXPECT_EQ(moneyChanges_, std::vector<int>{102});
  EXPECT_EQ(level_->loads, 1);
  EXPECT_EQ(level_->starts, 1);
  EXPECT_EQ(Top(), &GameScreen());

  // The next day's end makes the next claim count; a loss shows and pays as it is.
  EndDay(2, 10, 25);
  EXPECT_EQ(Label("Profit"), "NET PROFIT : -$15");
  PressClaim();
  engine_.RunFor(4.0f);
  // 102 + (10 - 25) = 87: a loss is taken from the money already held.
  EXPECT_EQ(moneyChanges_, (std::vector<int>{102, 87}));
  EXPECT_EQ(level_->loads, 2);
  EXPECT_EQ(level_->starts, 2);
}

TEST_F(VictoryTest, ATapOnClaimPaysAndTapsWhileTheCoinsFlyGoNowhere) {
  auto& input = engine::input::Input::Of(engine_);
  input.SetScreenSize({1280, 720});
  engine::input::ScriptedInput finger(input);
  EndDay(5, 120, 18);
  // The centre of the button's world rectangle serves directly as the tap position. It is read
  // after the screen size is set and the window has opened.
  const glm::vec2 claim = Victory()
                              .WindowView()
                              ->nextDayButton->Attached<engine::ui::UiTransform>()
                              ->WorldRect()
                              .Center();
  int clicks = 0;
  Victory().WindowView()->ClaimButtonClick.Add([&] { ++clicks; });
  finger.Tap(claim);
  engine_.RunFor(0.2f);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Victory().Claiming());
  finger.Tap(claim);
  engine_.RunFor(0.2f);
  finger.Tap(claim);
  engine_.RunFor(4.0f);
  // This counts the view's own event, so the later taps are stopped before it and not merely
  // ignored by the controller.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(moneyChanges_, std::vector<int>{102});
  EXPECT_EQ(level_->starts, 1);
}

TEST_F(VictoryTest, ABurstWithoutCoinsStillPaysAndMovesOn) {
  EndDay(3, 40, 0);
  // With no coins there is neither a first nor a last arrival to trigger payment and the next day,
  // so both have to happen without one. The setting is changed after the window opens and before
  // the claim.
  Victory().WindowView()->CoinPickSettings()->spawnCount = 0;
  PressClaim();
  engine_.RunFor(2.0f);
  EXPECT_EQ(moneyChanges_, std::vector<int>{40});
  EXPECT_EQ(level_->loads, 1);
  EXPECT_EQ(level_->starts, 1);
  EXPECT_EQ(Top(), &GameScreen());
}

}  // namespace
