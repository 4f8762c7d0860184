/*
 * Builds the quest system from one setup: data providers over the save container, progress
 * counters, claim commands and the two services. Events flow from the logger through the counters
 * into saved progress and notifications, and claims flow through the currency mapper into the
 * profile. Views missing from the setup are replaced by silent ones, so the parts work with plain
 * references. Initialize and Dispose then reach both services, achievements first.
 */
#include "game/common/quests/quest_module.h"

#include <stdexcept>

namespace game::common::quests {

struct QuestModule::NullViews final : INotificationView, IAchievementsWindow, IDailyQuestWindow {
  // Finishes without suspending, so a queue awaiting the banner moves straight on to its next
  // entry.
  engine::async::Task<> Show(NotificationType, const TaskData&, std::int32_t) override {
    co_return;
  }
  void ShowWithData(const std::vector<TaskData>&) override {}
  void ShowWithData(const DailyQuestWindowData&) override {}
  bool IsOpen() const override { return false; }
  app::EngineEventsBroadcaster broadcaster;
};

// The seed is read from setup_, as the parameter has been moved from by then; setup_ must
// therefore stay declared ahead of random_.
QuestModule::QuestModule(Setup setup)
    : setup_(std::move(setup)), random_(setup_.seed), nullViews_(std::make_unique<NullViews>()) {
  // Checked before any registration, so a rejected setup leaves the save container as it was.
  if (setup_.saves == nullptr || setup_.profile == nullptr) {
    throw std::invalid_argument("the quest module needs the save container and the profile");
  }
  persistence::DataContainer& saves = *setup_.saves;
  if (!saves.IsRegistered<AchievementsData>()) {
    saves.RegisterSaveable(std::make_shared<AchievementsData>());
  }
  if (!saves.IsRegistered<DailyQuestData>()) {
    saves.RegisterSaveable(std::make_shared<DailyQuestData>());
  }
  INotificationView& banner = setup_.notification ? *setup_.notification : *nullViews_;
  IAchievementsWindow& achievementsWindow =
      setup_.achievementsWindow ? static_cast<IAchievementsWindow&>(*setup_.achievementsWindow)
                                : *nullViews_;
  IDailyQuestWindow& dailyWindow =
      setup_.dailyWindow ? static_cast<IDailyQuestWindow&>(*setup_.dailyWindow) : *nullViews_;
  app::EngineEventsBroadcaster& broadcaster =
      setup_.broadcaster ? *setup_.broadcaster : nullViews_->broadcaster;

  // Each part takes references to parts made above it, so the order matters. The members are
  // declared in the same order and destroyed in reverse, which lets users go before what they use.
  achievementData_ = std::make_unique<AchievementDataProvider>(saves);
  dailyData_ = std::make_unique<DailyQuestsDataProvider>(saves, setup_.daily);
  tasks_ = std::make_unique<DailyTaskDataProvider>(setup_.daily, random_);
  notifications_ = std::make_unique<ShowNotificationCommand>(banner);
  achievementCounter_ =
      std::make_unique<AchievementProgressCounter>(*notifications_, *achievementData_);
  dailyCounter_ = std::make_unique<DailyQuestProgressCounter>(*notifications_, *dailyData_);
  events_ = std::make_unique<EventsLogger>(*dailyCounter_, *achievementCounter_,
                                           setup_.achievements, setup_.daily);
  mapper_ = std::make_unique<CurrencyContentMapper>(*setup_.profile);
  claimAchievement_ = std::make_unique<ClaimAchievementRewardCommand>(*achievementData_, *mapper_);
  claimDaily_ = std::make_unique<ClaimDailyQuestRewardCommand>(*dailyData_, *mapper_);
  claimExtra_ = std::make_unique<ClaimExtraRewardCommand>(*dailyData_, *mapper_);
  achievementsService_ =
      std::make_unique<AchievementsService>(setup_.achievements, achievementsWindow);
  dailyService_ = std::make_unique<DailyQuestService>(*tasks_, *dailyData_, setup_.daily,
                                                      broadcaster, dailyWindow, setup_.now);

  // The concrete window also receives raw pointers to parts owned here, so it must not use them
  // once the module is gone.
  if (AchievementsWindow* window = setup_.achievementsWindow) {
    window->provider = achievementData_.get();
    window->claim = claimAchievement_.get();
    window->events = events_.get();
  }
  if (DailyQuestWindow* window = setup_.dailyWindow) {
    // Points into this module's own setup, which copying is disabled to keep in place.
    window->config = &setup_.daily;
    window->claim = claimDaily_.get();
    window->claimExtra = claimExtra_.get();
    window->now = setup_.now;
  }
}

// Defined here because the unique_ptr to NullViews needs the complete type to delete it.
QuestModule::~QuestModule() = default;

void QuestModule::Initialize() {
  achievementsService_->Initialize();
  dailyService_->Initialize();
}

void QuestModule::Dispose() {
  achievementsService_->Dispose();
  dailyService_->Dispose();
}

}  // namespace game::common::quests
