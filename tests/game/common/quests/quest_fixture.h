/*
 * Sets up a complete quest module for tests, with small known tasks, a temporary save folder and a
 * clock the test moves by hand. A test may first edit the two configurations, then calls Start to
 * build the saves, the profile and the module, and then logs events or calls Tick. Calling Start
 * again replaces those three objects but keeps the folder, the clock and the configurations, which
 * is how a restart is played.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"
#include "game/common/quests/quest_module.h"
#include "game/persistence/profile/base_user_profile_model.h"
#include "game/persistence/profile/currencies.h"
#include "tests/game/persistence/save_folder.h"

namespace quests_test {

using namespace game::common::quests;
using game::persistence::BaseUserProfileModel;
using game::persistence::Currencies;
using game::persistence::DataContainer;

// Makes one stage per target, and the reward doubles from stage to stage: targets 3 and 5 with the
// default reward pay 10 and then 20 coins.
inline TaskData Task(std::int32_t id, EventType type, std::vector<std::int32_t> targets,
                     std::int32_t reward = 10, bool rewrite = false) {
  TaskData task;
  task.Id = id;
  task.Meta = {"TASK " + std::to_string(id), "Do it {0} times"};
  task.Trigger.Type = type;
  task.Trigger.Rewrite = rewrite;
  for (std::int32_t t : targets) {
    task.Conditions.push_back({t});
    task.Rewards.push_back({Currencies::COINS, reward});
    reward *= 2;
  }
  return task;
}

struct Banner : INotificationView {
  struct Shown {
    NotificationType type;
    std::int32_t id;
    std::int32_t stage;
  };
  std::vector<Shown> shown;
  // Records the call and finishes without suspending, so a queue waiting on it is not held up by
  // an animation.
  engine::async::Task<> Show(NotificationType type, const TaskData& data,
                             std::int32_t stage) override {
    shown.push_back({type, data.Id, stage});
    co_return;
  }
};

// The module over a save folder, a profile, a banner that records and a hand-set clock.
class QuestTest : public ::testing::Test {
 protected:
  QuestTest() {
    engine::async::Scheduler::Attach(engine_);
    // Task 2 counts completed achievements, so it advances through claims on the others and not
    // through a game event.
    achievements_.TasksData = {Task(1, EventType::TestType, {3, 5}),
                               Task(2, EventType::CompleteAchievement, {1}),
                               Task(3, EventType::TestType1, {4})};
    CategoryData category;
    category.Size = 2;
    // The first number of an item is its weight. Equal weights and a size of 2 give two of these
    // three tasks in each draw.
    category.Items = {{1, Task(10, EventType::TestType, {5})},
                      {1, Task(11, EventType::TestType1, {2})},
                      {1, Task(12, EventType::TestType1, {4})}};
    daily_.Categories = {category};
    daily_.RefreshInterval = 3600;
    daily_.ExtraReward = {
        {Currencies::COINS, 100}, {Currencies::COINS, 200}, {Currencies::COINS, 300}};
  }
  ~QuestTest() override {
    // The module goes before the engine shuts down and while the profile and saves it points to
    // still exist.
    if (module_) module_->Dispose();
    module_.reset();
    engine_.Shutdown();
  }

  // A fresh run over the same folder (as a restart would be).
  void Start(QuestModule::Setup extra = {}) {
    // Torn down from user to used: the module points to the profile and the saves, and the profile
    // is built on the saves.
    if (module_) module_->Dispose();
    module_.reset();
    profile_.reset();
    saves_ = std::make_unique<DataContainer>(folder_.Root());
    saves_->RegisterSaveable(std::make_shared<game::persistence::UserInventory>());
    saves_->RegisterSaveable(std::make_shared<game::persistence::UserData>());
    profile_ = std::make_unique<BaseUserProfileModel>(*saves_);
    // Only windows, a notification view and other extras survive from the argument; the fields
    // assigned below are overwritten.
    QuestModule::Setup setup = std::move(extra);
    setup.saves = saves_.get();
    setup.profile = profile_.get();
    setup.achievements = achievements_;
    setup.daily = daily_;
    if (setup.notification == nullptr) setup.notification = &banner_;
    setup.broadcaster = &broadcaster_;
    // Reads the member at each call, so a test moves time by changing now_ after Start.
    setup.now = [this] { return now_; };
    // A fixed seed makes the draws repeatable.
    setup.seed = 7;
    module_ = std::make_unique<QuestModule>(std::move(setup));
    module_->Initialize();
  }
  void Tick() { broadcaster_.Tick(); }
  DailyQuestData& Daily() { return saves_->GetData<DailyQuestData>(); }
  double Coins() const { return profile_->GetCurrencyCount(Currencies::COINS); }

  nf_test::SaveFolder folder_;
  engine::Engine engine_;
  AchievementsConfig achievements_;
  DailyQuestsConfig daily_;
  Banner banner_;
  game::app::EngineEventsBroadcaster broadcaster_;
  std::int32_t now_ = 1'700'000'000;
  std::unique_ptr<DataContainer> saves_;
  std::unique_ptr<BaseUserProfileModel> profile_;
  std::unique_ptr<QuestModule> module_;
};

}  // namespace quests_test
