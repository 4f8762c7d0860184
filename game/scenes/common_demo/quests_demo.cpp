/*
 * Builds a demo scene for achievements and daily quests: a camera, a canvas with four buttons and
 * a coin label, and a controller that runs the quest module. Build creates the interface and fills
 * the controller's fields; injection then makes the module from them, Start initializes it, Update
 * ticks it, and OnDestroy disposes of it. The three public builders differ only in the opening,
 * which decides which events are reported at the start and which window is shown.
 */
#include "game/scenes/common_demo/quests_demo.h"

#include <memory>

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/common/quests/quest_module.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/persistence/profile/currencies.h"
#include "game/scenes/common_demo/common_demo_profile.h"
#include "game/ui/look/neon_look.h"

namespace game::scenes {
namespace {

using namespace common::quests;
using persistence::Currencies;
namespace look = ui::look;

enum class Opening { None, Daily, Achievements };

// Each target becomes one condition and each reward one amount of coins, in the order given.
// Targets {3, 6, 10} with rewards {10, 20, 50} thus make three of both, and the calls here keep
// the two lists equally long.
TaskData Task(std::int32_t id, const char* name, const char* description, EventType type,
              std::vector<std::int32_t> targets, std::vector<std::int32_t> rewards) {
  TaskData task;
  task.Id = id;
  task.Meta = {name, description};
  task.Trigger.Type = type;
  for (std::int32_t t : targets) task.Conditions.push_back({t});
  for (std::int32_t r : rewards) task.Rewards.push_back({Currencies::COINS, r});
  return task;
}

AchievementsConfig Achievements() {
  AchievementsConfig config;
  config.TasksData = {
      Task(1, "NIGHT DRIVER", "Report {0} blue events", EventType::TestType, {3, 6, 10},
           {10, 20, 50}),
      Task(2, "PINK NEON", "Report {0} pink events", EventType::TestType1, {5, 10}, {15, 40}),
      Task(3, "COLLECTOR", "Finish {0} achievement", EventType::CompleteAchievement, {1}, {100}),
  };
  // One per district, advanced by blue events that name it.
  static const char* const kDistricts[] = {"DOCKS", "OLD TOWN", "MARKET", "HARBOUR", "HILLS"};
  // The ids run from 11 to 15, clear of the 1 to 3 used above, and the reward grows with the
  // district: d = 4 gives id 14, "HARBOUR", 20 coins and trigger parameter 4. kDistricts must have
  // an entry for each d.
  for (std::int32_t d = 1; d <= 5; ++d) {
    TaskData task = Task(10 + d, kDistricts[d - 1], "Report {0} blue events there",
                         EventType::TestType, {2}, {5 * d});
    task.Trigger.Parameters = {d};
    config.TasksData.push_back(task);
  }
  return config;
}

// The refresh interval is one day in seconds, 86400. Each category lists more items than its Size,
// three for 2 and two for 1, and the sizes add up to 3, the number of extra rewards.
DailyQuestsConfig Daily() {
  DailyQuestsConfig config;
  config.RefreshInterval = 24 * 60 * 60;
  CategoryData easy;
  easy.Size = 2;
  easy.Items = {{3, Task(101, "WARM-UP", "Report {0} blue events", EventType::TestType, {2}, {5})},
                {1, Task(102, "STEADY", "Report {0} blue events", EventType::TestType, {5}, {12})},
                {2, Task(103, "PINK", "Report {0} pink events", EventType::TestType1, {3}, {8})}};
  CategoryData hard;
  hard.Size = 1;
  hard.Items = {
      {1, Task(201, "PINK RUSH", "Report {0} pink events", EventType::TestType1, {6}, {25})},
      {1, Task(202, "BLUE RUSH", "Report {0} blue events", EventType::TestType, {8}, {30})}};
  config.Categories = {easy, hard};
  config.ExtraReward = {
      {Currencies::COINS, 50}, {Currencies::COINS, 100}, {Currencies::COINS, 150}};
  return config;
}

// Starts both services, reports the test events and shows the balance.
class ExampleQuestContoller final : public engine::Component, public engine::di::IInjectable {
 public:
  QuestViews views;
  engine::ui::Text* coins = nullptr;
  engine::ui::Button* achievementsButton = nullptr;
  engine::ui::Button* dailyButton = nullptr;
  engine::ui::Button* blueButton = nullptr;
  engine::ui::Button* pinkButton = nullptr;
  Opening opening = Opening::None;

  // Reads the views and buttons without null checks, so Build must have filled them before
  // injection runs. The handlers use module_ when clicked, by which time it has been created
  // below.
  void Inject(engine::di::Container& container) override {
    profile_ = &container.Resolve<persistence::BaseUserProfileModel>();
    QuestModule::Setup setup;
    setup.saves = &container.Resolve<persistence::DataContainer>();
    setup.profile = profile_;
    setup.achievements = Achievements();
    setup.daily = Daily();
    setup.broadcaster = &broadcaster_;
    setup.notification = views.notification;
    setup.achievementsWindow = views.achievements;
    setup.dailyWindow = views.daily;
    module_ = std::make_unique<QuestModule>(std::move(setup));
    achievementsButton->onClick.Add([this] { module_->Achievements().ShowWindow(); });
    dailyButton->onClick.Add([this] { module_->Daily().ShowWindow(); });
    blueButton->onClick.Add([this] { module_->Events().LogEvent(EventType::TestType); });
    pinkButton->onClick.Add([this] { module_->Events().LogEvent(EventType::TestType1); });
  }

 protected:
  void Start() override {
    module_->Initialize();
    broadcaster_.Tick();  // the first draw
    if (opening == Opening::Daily) {
      // A value of 2 equals the target of "WARM-UP", while a single pink event stays short of both
      // pink targets, 3 and 6.
      module_->Events().LogEventWithValue(EventType::TestType, 2);
      module_->Events().LogEventWithValue(EventType::TestType1, 1);
      module_->Daily().ShowWindow();
    } else if (opening == Opening::Achievements) {
      // The harbour's row, far down the list, is the first ready to claim.
      module_->Events().LogEventWithValue(EventType::TestType1, 2);
      // Parameter 4 is the harbour: two such events meet its target of 2. The one event for
      // district 2 leaves "OLD TOWN" at half of its own.
      module_->Events().LogEventWithParameter(EventType::TestType, 4);
      module_->Events().LogEventWithParameter(EventType::TestType, 4);
      module_->Events().LogEventWithParameter(EventType::TestType, 2);
      module_->Achievements().ShowWindow();
    }
  }
  void Update() override {
    broadcaster_.Tick();
    coins->SetText(fmt::format("COINS : {:.0f}", profile_->GetCurrencyCount(Currencies::COINS)));
  }
  void OnDestroy() override {
    // The module exists only once Inject has run, so an object destroyed earlier has nothing to
    // dispose of.
    if (module_) module_->Dispose();
  }

 private:
  persistence::BaseUserProfileModel* profile_ = nullptr;
  // Declared before module_ because the module is given its address: members are destroyed in
  // reverse order, so the broadcaster outlives the module.
  app::EngineEventsBroadcaster broadcaster_;
  std::unique_ptr<QuestModule> module_;
};

void Build(engine::Scene& scene, Opening opening) {
  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.clearFlags = engine::render::ClearFlags::SolidColor;
  camera.backgroundColor = {0.04f, 0.05f, 0.11f, 1.0f};

  namespace kit = common::ui_kit;
  auto& canvas = kit::PhoneCanvas(scene, "Quests Example");
  auto& coinsRect = kit::Element(canvas, "Coins", {0.5f, 1.0f}, {1400, 120}, {0, -320});
  auto& coins = kit::Label(coinsRect, "COINS : 0", look::kTitleSize, look::kTaxiYellow);
  // The buttons start with empty handlers, as the controller they act on does not exist yet; its
  // Inject adds the real ones.
  auto achievements = kit::Button(canvas, "ACHIEVEMENTS", {0.5f, 0.5f}, {620, 140}, {-340, 120},
                                  look::kTaxiYellow, [] {});
  auto daily = kit::Button(canvas, "DAILY QUESTS", {0.5f, 0.5f}, {620, 140}, {340, 120},
                           look::kNeonCyan, [] {});
  auto blue = kit::Button(canvas, "+ BLUE EVENT", {0.5f, 0.5f}, {620, 140}, {-340, -80},
                          look::kNeonCyan, [] {});
  auto pink = kit::Button(canvas, "+ PINK EVENT", {0.5f, 0.5f}, {620, 140}, {340, -80},
                          look::kNeonPink, [] {});
  const QuestViews views = BuildQuestViews(canvas);

  auto& controller = scene.CreateObject("Example").AddComponent<ExampleQuestContoller>();
  controller.views = views;
  controller.coins = &coins;
  controller.achievementsButton = achievements.button;
  controller.dailyButton = daily.button;
  controller.blueButton = blue.button;
  controller.pinkButton = pink.button;
  controller.opening = opening;
  // The controller resolves the user profile, so this installer has to bind it before injection.
  // The save container must already be resolvable, because the binding function asks for it.
  scene.Extension<engine::di::SceneContext>().AddInstaller(
      [](engine::di::Container& c) { BindDemoUserProfile(c); });
}

}  // namespace

void BuildQuestsDemo(engine::Scene& scene) {
  Build(scene, Opening::None);
}
void BuildQuestsDemoDaily(engine::Scene& scene) {
  Build(scene, Opening::Daily);
}
void BuildQuestsDemoAchievements(engine::Scene& scene) {
  Build(scene, Opening::Achievements);
}

}  // namespace game::scenes
