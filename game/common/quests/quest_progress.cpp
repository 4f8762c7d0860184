/*
 * Tracks quest progress and pays out rewards. A logged event finds its tasks in the configuration,
 * the counters change the saved record, and crossing a target queues a notification. Claim
 * commands check that record, mark it as claimed and hand the reward to the currency mapper, which
 * updates the profile's wallet. The providers give out pointers into the saved data, so writes
 * through them change the save state directly. Daily draws are picked at random by weight from
 * each category.
 */
#include "game/common/quests/quest_progress.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/persistence/profile/currencies.h"

namespace game::common::quests {

// On success data points at the stored record, not a copy; on failure it is null and must not be
// read.
bool AchievementDataProvider::TryGetAchievement(std::int32_t id, AchievementData*& data) {
  AchievementsData& saved = Data();
  if (!saved.Achievements.ContainsKey(id)) {
    data = nullptr;
    return false;
  }
  data = &saved.Achievements.At(id);
  return true;
}

void AchievementDataProvider::AddAchievement(std::int32_t id, const AchievementData& data) {
  AchievementsData& saved = Data();
  if (saved.Achievements.ContainsKey(id)) {
    throw std::invalid_argument(fmt::format("Achievement : {} already exist", id));
  }
  saved.Achievements.Add(id, data);
}

bool DailyQuestsDataProvider::TryGetDailyQuest(std::int32_t id, QuestData*& data) {
  DailyQuestData& saved = Data();
  if (!saved.ActiveQuests.ContainsKey(id)) {
    data = nullptr;
    return false;
  }
  data = &saved.ActiveQuests.At(id);
  return true;
}

// Checks and marks in one step, so only the first call for an active quest returns true. It
// doesn't look at progress; the claim command does that beforehand.
bool DailyQuestsDataProvider::TryGetReward(std::int32_t id) {
  QuestData* quest = nullptr;
  if (!TryGetDailyQuest(id, quest) || quest->GettingReward) return false;
  quest->GettingReward = true;
  return true;
}

bool DailyQuestsDataProvider::TryGetExtraReward() {
  DailyQuestData& saved = Data();
  if (saved.GettingExtraReward) return false;
  saved.GettingExtraReward = true;
  saved.ExtraRewardStep += 1;
  // With three rewards the step runs 0, 1, 2 and back to 0. An empty list also ends at 0, and the
  // negative check catches a bad step from a save.
  if (saved.ExtraRewardStep >= static_cast<std::int32_t>(config_.ExtraReward.size()) ||
      saved.ExtraRewardStep < 0) {
    saved.ExtraRewardStep = 0;
  }
  return true;
}

const RewardData* DailyQuestsDataProvider::CurrentExtraReward() const {
  // Callers must handle null, which means that no extra rewards are configured.
  if (config_.ExtraReward.empty()) return nullptr;
  const std::int32_t step = Data().ExtraRewardStep;
  // A step from an older configuration with fewer rewards starts the rotation again.
  const std::size_t at = step >= 0 && step < static_cast<std::int32_t>(config_.ExtraReward.size())
                             ? static_cast<std::size_t>(step)
                             : 0;
  return &config_.ExtraReward[at];
}

QuestDictionary DailyTaskDataProvider::GetTasks(const QuestDictionary&) {
  QuestDictionary result;
  for (const CategoryData& category : config_.Categories) {
    // A negative size counts as zero. The check counts entries, not distinct ids, so a category
    // listing a task twice can pass and still supply fewer tasks than its size.
    if (category.Items.size() < static_cast<std::size_t>(std::max(category.Size, 0))) {
      throw std::invalid_argument("Not enough tasks in the category");
    }
    // Each pick is weighted over the tasks not chosen yet, so every task keeps its share and
    // the draw always ends (a task of weight 1 ahead of heavier ones is still reachable).
    std::vector<const CategoryItemData*> left;
    for (const CategoryItemData& item : category.Items) left.push_back(&item);
    std::vector<std::int32_t> chosen;
    while (static_cast<std::int32_t>(chosen.size()) < category.Size && !left.empty()) {
      std::int64_t total = 0;
      for (const CategoryItemData* item : left) total += std::max(item->Weight, 0);
      // With no positive weight left there is nothing to draw by, so the first remaining item is
      // taken.
      std::size_t pick = 0;
      if (total > 0) {
        std::uniform_real_distribution<double> draw(0.0, static_cast<double>(total));
        const double r = draw(random_);
        std::int64_t running = 0;
        // Stands in if rounding lets r reach the total, where the loop would find no item.
        pick = left.size() - 1;
        for (std::size_t i = 0; i < left.size(); ++i) {
          running += std::max(left[i]->Weight, 0);
          // Each item owns a stretch as long as its weight. With weights 1 and 3, r runs from 0 to
          // 4: 0.5 picks the first and 2.0 the second, giving shares of a quarter and three
          // quarters.
          if (left[i]->Weight > 0 && r < static_cast<double>(running)) {
            pick = i;
            break;
          }
        }
      }
      const std::int32_t id = left[pick]->Task.Id;
      // Removing the pick even when its id is a repeat shrinks the list each round, so the loop
      // ends.
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
      // A task listed twice in a category counts once.
      if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) chosen.push_back(id);
    }
    for (std::int32_t id : chosen) result.Set(id, QuestData{});
  }
  return result;
}

void ShowNotificationCommand::ShowNotification(NotificationType type, const TaskData& cfg,
                                               std::int32_t stage) {
  // The lists are kept per type, so an achievement and a daily quest with the same id don't block
  // each other.
  auto& shown = type == NotificationType::Achievement ? showAchievementNotifications_
                                                      : showDailyNotifications_;
  if (std::find(shown.begin(), shown.end(), cfg.Id) != shown.end()) return;
  shown.push_back(cfg.Id);
  // Stores the address of the task, so the configuration must outlive the queue.
  notificationQueue_.push_back({&cfg, type, stage});
  // One loop serves the whole queue. An entry added while it runs is picked up by that loop, so
  // banners follow one another and never overlap.
  if (!isPlayable_) Play().Forget();
}

engine::async::Task<> ShowNotificationCommand::Play() {
  isPlayable_ = true;
  while (!notificationQueue_.empty()) {
    // Copied, because pop_front destroys the entry that front refers to.
    const NotificationData next = notificationQueue_.front();
    notificationQueue_.pop_front();
    co_await view_.Show(next.Type, *next.Data, next.Stage);
  }
  isPlayable_ = false;
}

void AchievementProgressCounter::IncrementValue(const TaskData& cfg, std::int32_t value) {
  AchievementData* data = nullptr;
  // The first event for an achievement creates its record, then fetches it again to get a pointer
  // to the stored one.
  if (!provider_.TryGetAchievement(cfg.Id, data)) {
    provider_.AddAchievement(cfg.Id, AchievementData{});
    provider_.TryGetAchievement(cfg.Id, data);
  }
  const std::int32_t target = cfg.TargetOf(data->Stage);
  const std::int32_t old = data->Value;
  // Adds in 64 bits and clamps, so a sum beyond the 32-bit range stops at its limit and doesn't
  // overflow.
  data->Value = cfg.Trigger.Rewrite ? value
                                    : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                          std::int64_t{old} + value, INT32_MIN, INT32_MAX));
  // Fires only on the crossing. With target 10, going from 8 to 13 notifies, while a later step
  // from 13 to 15 does not.
  if (old < target && data->Value >= target) {
    notification_.ShowNotification(NotificationType::Achievement, cfg, data->Stage);
  }
}

void DailyQuestProgressCounter::IncrementValue(const TaskData& cfg, std::int32_t value) {
  QuestData* quest = nullptr;
  // Tasks outside the current draw gather no progress.
  if (!provider_.TryGetDailyQuest(cfg.Id, quest)) return;
  // Daily quests have a single stage, so just the first condition counts.
  const std::int32_t target = cfg.TargetOf(0);
  const std::int32_t old = quest->Progress;
  quest->Progress = cfg.Trigger.Rewrite ? value
                                        : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                              std::int64_t{old} + value, INT32_MIN, INT32_MAX));
  if (old < target && quest->Progress >= target) {
    notification_.ShowNotification(NotificationType::DailyQuest, cfg, 0);
  }
}

void EventsLogger::LogEventWithValue(EventType type, std::int32_t value) {
  // Exactly one achievement is updated, the first of this type. If there is none, the lookup
  // throws before any daily quest is touched.
  achievements_.UpdateOnValue(achievementsConfig_.GetAchievementByType(type), value);
  std::vector<const TaskData*> tasks;
  if (dailyConfig_.TryGetTasksByEventType(tasks, type)) {
    for (const TaskData* task : tasks) daily_.UpdateOnValue(*task, value);
  }
}

// Counts the event for tasks that list the parameter; a task with an empty list never matches.
// Unlike the value variant, it accepts a type that has no achievement.
void EventsLogger::LogEventWithParameter(EventType type, std::int32_t parameter) {
  const auto matches = [parameter](const TaskData& task) {
    const auto& p = task.Trigger.Parameters;
    return std::find(p.begin(), p.end(), parameter) != p.end();
  };
  for (const TaskData* task : achievementsConfig_.GetAchievementsByType(type)) {
    if (matches(*task)) achievements_.UpdateValue(*task);
  }
  std::vector<const TaskData*> tasks;
  if (dailyConfig_.TryGetTasksByEventType(tasks, type)) {
    for (const TaskData* task : tasks) {
      if (matches(*task)) daily_.UpdateValue(*task);
    }
  }
}

CurrencyContentMapper::CurrencyContentMapper(persistence::BaseUserProfileModel& profile) {
  using persistence::Currencies;
  // The handlers hold the profile by reference, so it must outlive the mapper. A refused wallet
  // update is logged and not reported to the caller, so the claim carries on as paid.
  mappers_[Currencies::COINS] = [&profile](std::int32_t amount) {
    if (!profile.TryUpdateWallet(Currencies::COINS, amount)) engine::log::Info("Can't added coins");
  };
  mappers_[Currencies::KEYS] = [&profile](std::int32_t amount) {
    if (!profile.TryUpdateWallet(Currencies::KEYS, amount)) engine::log::Error("Can't added keys");
  };
}

void CurrencyContentMapper::ApplyContent(const RewardData& reward) {
  const auto it = mappers_.find(reward.Type);
  if (it == mappers_.end()) throw std::invalid_argument("not found mapper from : " + reward.Type);
  it->second(reward.Amount);
}

void CurrencyContentMapper::ApplyContent(const std::vector<RewardData>& rewards) {
  // Applied in order: an unknown type throws after the rewards before it have been paid.
  for (const RewardData& reward : rewards) ApplyContent(reward);
}

void ClaimAchievementRewardCommand::Execute(const TaskData& data) {
  AchievementData* saved = nullptr;
  if (!provider_.TryGetAchievement(data.Id, saved)) {
    throw std::invalid_argument(fmt::format("Not found saved data from achievement {}", data.Id));
  }
  const auto stages = static_cast<std::int32_t>(data.Rewards.size());
  if (saved->Stage < 0 || saved->Stage >= stages) return;  // every stage claimed
  if (saved->Value < data.TargetOf(saved->Stage)) return;  // not reached yet
  // Paid before the record moves on, so a throw for an unknown reward type leaves the stage open
  // to claim.
  mapper_.ApplyContent(data.Rewards[static_cast<std::size_t>(saved->Stage)]);
  // The next stage starts from nothing: reaching 13 with a target of 10 carries no surplus over.
  saved->Value = 0;
  saved->Stage += 1;
}

void ClaimDailyQuestRewardCommand::Execute(const TaskData& data) {
  QuestData* quest = nullptr;
  if (!provider_.TryGetDailyQuest(data.Id, quest) || quest->Progress < data.TargetOf(0)) return;
  // The quest is marked before payment, and also when it has no rewards. Just the first reward is
  // paid, in line with the single stage.
  if (provider_.TryGetReward(data.Id) && !data.Rewards.empty()) {
    mapper_.ApplyContent(data.Rewards.front());
  }
}

void ClaimExtraRewardCommand::Execute(const RewardData& reward) {
  // The reward must be read before this call, as a successful claim has already moved the rotation
  // to the next step.
  if (provider_.TryGetExtraReward()) mapper_.ApplyContent(reward);
}

}  // namespace game::common::quests
