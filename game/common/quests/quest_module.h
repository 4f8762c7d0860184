#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "game/common/quests/quest_services.h"
#include "game/common/quests/quest_views.h"

namespace game::common::quests {

// Everything the quest module is made of, composed in order over the save container, the
// profile, the two configurations, the frame events and the views. Registers
// AchievementsData and then DailyQuestData with the save container (unless registered in
// this run already). Call Initialize to start both services and Dispose before the views or
// the frame events go.
class QuestModule {
 public:
  struct Setup {
    persistence::DataContainer* saves = nullptr;
    persistence::BaseUserProfileModel* profile = nullptr;
    AchievementsConfig achievements;
    DailyQuestsConfig daily;
    app::EngineEventsBroadcaster* broadcaster = nullptr;
    INotificationView* notification = nullptr;
    AchievementsWindow* achievementsWindow = nullptr;
    DailyQuestWindow* dailyWindow = nullptr;
    std::function<std::int32_t()> now = UtcNowSeconds;
    std::uint32_t seed = std::random_device{}();
  };

  explicit QuestModule(Setup setup);
  ~QuestModule();
  QuestModule(const QuestModule&) = delete;
  QuestModule& operator=(const QuestModule&) = delete;

  void Initialize();
  void Dispose();

  IEventsLogger& Events() { return *events_; }
  AchievementsService& Achievements() { return *achievementsService_; }
  DailyQuestService& Daily() { return *dailyService_; }
  ShowNotificationCommand& Notifications() { return *notifications_; }
  const AchievementsConfig& AchievementsSettings() const { return setup_.achievements; }
  const DailyQuestsConfig& DailySettings() const { return setup_.daily; }
  IClaimCommand& ClaimAchievement() { return *claimAchievement_; }
  IClaimCommand& ClaimDaily() { return *claimDaily_; }
  ClaimExtraRewardCommand& ClaimExtra() { return *claimExtra_; }

 private:
  // Stands in for a missing view: windows that draw nothing, a banner that ends at once.
  struct NullViews;

  Setup setup_;
  std::mt19937 random_;
  std::unique_ptr<NullViews> nullViews_;
  std::unique_ptr<AchievementDataProvider> achievementData_;
  std::unique_ptr<DailyQuestsDataProvider> dailyData_;
  std::unique_ptr<DailyTaskDataProvider> tasks_;
  std::unique_ptr<ShowNotificationCommand> notifications_;
  std::unique_ptr<AchievementProgressCounter> achievementCounter_;
  std::unique_ptr<DailyQuestProgressCounter> dailyCounter_;
  std::unique_ptr<EventsLogger> events_;
  std::unique_ptr<CurrencyContentMapper> mapper_;
  std::unique_ptr<ClaimAchievementRewardCommand> claimAchievement_;
  std::unique_ptr<ClaimDailyQuestRewardCommand> claimDaily_;
  std::unique_ptr<ClaimExtraRewardCommand> claimExtra_;
  std::unique_ptr<AchievementsService> achievementsService_;
  std::unique_ptr<DailyQuestService> dailyService_;
};

}  // namespace game::common::quests
