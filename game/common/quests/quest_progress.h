#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "game/common/quests/quest_config.h"
#include "game/common/quests/quest_data.h"
#include "game/persistence/profile/base_user_profile_model.h"
#include "game/persistence/save/data_container.h"

namespace game::common::quests {

class AchievementDataProvider {
 public:
  explicit AchievementDataProvider(persistence::DataContainer& saves) : saves_(saves) {}
  bool TryGetAchievement(std::int32_t id, AchievementData*& data);
  // Throws std::invalid_argument "Achievement : {0} already exist".
  void AddAchievement(std::int32_t id, const AchievementData& data);

 private:
  AchievementsData& Data() const { return saves_.GetData<AchievementsData>(); }
  persistence::DataContainer& saves_;
};

class DailyQuestsDataProvider {
 public:
  DailyQuestsDataProvider(persistence::DataContainer& saves, const DailyQuestsConfig& config)
      : saves_(saves), config_(config) {}
  // Active quests only.
  bool TryGetDailyQuest(std::int32_t id, QuestData*& data);
  // Marks the quest claimed; false when it is not active or claimed already.
  bool TryGetReward(std::int32_t id);
  // Marks the extra reward claimed and moves to the next one, round; false when claimed.
  bool TryGetExtraReward();
  // The extra reward of the current step; none without extra rewards.
  const RewardData* CurrentExtraReward() const;
  DailyQuestData& Data() const { return saves_.GetData<DailyQuestData>(); }

 private:
  persistence::DataContainer& saves_;
  const DailyQuestsConfig& config_;
};

// Draws the daily set: Size distinct tasks of each category, each pick weighted over the
// tasks not picked yet.
class DailyTaskDataProvider {
 public:
  DailyTaskDataProvider(const DailyQuestsConfig& config, std::mt19937& random)
      : config_(config), random_(random) {}
  // Throws std::invalid_argument "Not enough tasks in the category" when a category holds
  // fewer tasks than it supplies. The archive does not influence the draw.
  QuestDictionary GetTasks(const QuestDictionary& archiveQuests);

 private:
  const DailyQuestsConfig& config_;
  std::mt19937& random_;
};

// Shows a goal's banner; the task completes when the banner has played.
class INotificationView {
 public:
  virtual ~INotificationView() = default;
  virtual engine::async::Task<> Show(NotificationType type, const TaskData& data,
                                     std::int32_t stage) = 0;
};

// Announces each task at most once per run, one banner after another.
class ShowNotificationCommand {
 public:
  explicit ShowNotificationCommand(INotificationView& view) : view_(view) {}
  void ShowNotification(NotificationType type, const TaskData& cfg, std::int32_t stage);
  bool IsPlaying() const { return isPlayable_; }

 private:
  struct NotificationData {
    const TaskData* Data;
    NotificationType Type;
    std::int32_t Stage;
  };
  engine::async::Task<> Play();

  INotificationView& view_;
  std::deque<NotificationData> notificationQueue_;
  std::vector<std::int32_t> showAchievementNotifications_;
  std::vector<std::int32_t> showDailyNotifications_;
  bool isPlayable_ = false;
};

class AbstractProgressCounter {
 public:
  explicit AbstractProgressCounter(ShowNotificationCommand& notification)
      : notification_(notification) {}
  virtual ~AbstractProgressCounter() = default;
  void UpdateValue(const TaskData& cfg) { IncrementValue(cfg, 1); }
  void UpdateOnValue(const TaskData& cfg, std::int32_t value) { IncrementValue(cfg, value); }
  virtual void IncrementValue(const TaskData& cfg, std::int32_t value) = 0;

 protected:
  ShowNotificationCommand& notification_;
};

class AchievementProgressCounter final : public AbstractProgressCounter {
 public:
  AchievementProgressCounter(ShowNotificationCommand& notification,
                             AchievementDataProvider& provider)
      : AbstractProgressCounter(notification), provider_(provider) {}
  void IncrementValue(const TaskData& cfg, std::int32_t value) override;

 private:
  AchievementDataProvider& provider_;
};

class DailyQuestProgressCounter final : public AbstractProgressCounter {
 public:
  DailyQuestProgressCounter(ShowNotificationCommand& notification,
                            DailyQuestsDataProvider& provider)
      : AbstractProgressCounter(notification), provider_(provider) {}
  void IncrementValue(const TaskData& cfg, std::int32_t value) override;

 private:
  DailyQuestsDataProvider& provider_;
};

// The game's one entry for events.
class IEventsLogger {
 public:
  virtual ~IEventsLogger() = default;
  virtual void LogEvent(EventType type) = 0;
  virtual void LogEventWithValue(EventType type, std::int32_t value) = 0;
  virtual void LogEventWithParameter(EventType type, std::int32_t parameter) = 0;
};

class EventsLogger final : public IEventsLogger {
 public:
  EventsLogger(DailyQuestProgressCounter& daily, AchievementProgressCounter& achievements,
               const AchievementsConfig& achievementsConfig, const DailyQuestsConfig& dailyConfig)
      : daily_(daily),
        achievements_(achievements),
        achievementsConfig_(achievementsConfig),
        dailyConfig_(dailyConfig) {}
  // Throws when no achievement has this event type.
  void LogEvent(EventType type) override { LogEventWithValue(type, 1); }
  void LogEventWithValue(EventType type, std::int32_t value) override;
  void LogEventWithParameter(EventType type, std::int32_t parameter) override;

 private:
  DailyQuestProgressCounter& daily_;
  AchievementProgressCounter& achievements_;
  const AchievementsConfig& achievementsConfig_;
  const DailyQuestsConfig& dailyConfig_;
};

// Pays rewards into the wallet by currency.
class CurrencyContentMapper {
 public:
  explicit CurrencyContentMapper(persistence::BaseUserProfileModel& profile);
  // Throws std::invalid_argument "not found mapper from : TYPE"; a wallet refusal is logged.
  void ApplyContent(const RewardData& reward);
  void ApplyContent(const std::vector<RewardData>& rewards);

 private:
  std::map<std::string, std::function<void(std::int32_t)>> mappers_;
};

class IClaimCommand {
 public:
  virtual ~IClaimCommand() = default;
  virtual void Execute(const TaskData& data) = 0;
};

// Pays the current stage's reward and moves to the next stage.
class ClaimAchievementRewardCommand final : public IClaimCommand {
 public:
  ClaimAchievementRewardCommand(AchievementDataProvider& provider, CurrencyContentMapper& mapper)
      : provider_(provider), mapper_(mapper) {}
  // Throws std::invalid_argument "Not found saved data from achievement {0}". A stage that is
  // not reached yet, or past the last, pays nothing and changes nothing.
  void Execute(const TaskData& data) override;

 private:
  AchievementDataProvider& provider_;
  CurrencyContentMapper& mapper_;
};

class ClaimDailyQuestRewardCommand final : public IClaimCommand {
 public:
  ClaimDailyQuestRewardCommand(DailyQuestsDataProvider& provider, CurrencyContentMapper& mapper)
      : provider_(provider), mapper_(mapper) {}
  // Pays once, and only when the target is reached.
  void Execute(const TaskData& data) override;

 private:
  DailyQuestsDataProvider& provider_;
  CurrencyContentMapper& mapper_;
};

class ClaimExtraRewardCommand {
 public:
  ClaimExtraRewardCommand(DailyQuestsDataProvider& provider, CurrencyContentMapper& mapper)
      : provider_(provider), mapper_(mapper) {}
  void Execute(const RewardData& reward);

 private:
  DailyQuestsDataProvider& provider_;
  CurrencyContentMapper& mapper_;
};

}  // namespace game::common::quests
