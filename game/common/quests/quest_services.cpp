/*
 * Keeps the daily quest set current and turns it into what the daily window draws. A tick at or
 * after the saved RefreshTime, or the window's RefreshQuests event, replaces the set. The saved
 * DailyQuestData is the shared state: RefreshQuests rewrites it, WindowData reads it, and an open
 * window gets the new set at once. Ticks and window events reach the service only between
 * Initialize and Dispose.
 */
#include "game/common/quests/quest_services.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "game/app/extensions/date_time_extensions.h"

namespace game::common::quests {

std::int32_t UtcNowSeconds() {
  return app::DateTimeExtensions::ToUnixTime(std::chrono::system_clock::now());
}

DailyQuestService::DailyQuestService(DailyTaskDataProvider& tasks, DailyQuestsDataProvider& data,
                                     const DailyQuestsConfig& config,
                                     app::EngineEventsBroadcaster& broadcaster,
                                     IDailyQuestWindow& window, std::function<std::int32_t()> now)
    : tasks_(tasks),
      data_(data),
      config_(config),
      broadcaster_(broadcaster),
      window_(window),
      now_(std::move(now)) {}

void DailyQuestService::Initialize() {
  // A held token means already subscribed, so a repeated Initialize adds no second handler.
  if (!tick_) tick_ = broadcaster_.OnTick.Add([this] { OnTick(); });
  if (!refresh_) refresh_ = window_.RefreshQuests.Add([this] { RefreshQuests(); });
}

void DailyQuestService::Dispose() {
  if (tick_) broadcaster_.OnTick.Remove(tick_);
  if (refresh_) window_.RefreshQuests.Remove(refresh_);
  // Cleared tokens make a second Dispose do nothing and let Initialize subscribe again.
  tick_ = {};
  refresh_ = {};
}

void DailyQuestService::OnTick() {
  if (now_() >= data_.Data().RefreshTime) RefreshQuests();
}

void DailyQuestService::RefreshQuests() {
  DailyQuestData& saved = data_.Data();
  saved.GettingExtraReward = false;
  // At least one second is added, so a zero or negative interval still moves the time past now.
  // The sum is made in 64 bits and then capped, since it could overflow an int32.
  const std::int64_t next = std::int64_t{now_()} + std::max(config_.RefreshInterval, 1);
  saved.RefreshTime = static_cast<std::int32_t>(
      std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
  saved.ArchiveQuests = saved.ActiveQuests;
  saved.ActiveQuests = tasks_.GetTasks(saved.ArchiveQuests);
  if (window_.IsOpen()) window_.ShowWithData(WindowData());
}

DailyQuestWindowData DailyQuestService::WindowData() const {
  const DailyQuestData& saved = data_.Data();
  DailyQuestWindowData out;
  out.RefreshTime = saved.RefreshTime;
  out.GettingExtraReward = saved.GettingExtraReward;
  if (const RewardData* extra = data_.CurrentExtraReward()) out.ExtraReward = *extra;
  for (const auto& [id, quest] : saved.ActiveQuests) {
    // A quest saved under an older configuration that no longer has it is left out.
    const TaskData* found = config_.FindTaskById(id);
    if (found == nullptr) continue;
    const TaskData& task = *found;
    QuestItemData item;
    item.Name = task.Meta.Name;
    item.Target = task.TargetOf(0);
    item.Description = task.DescriptionFor(item.Target);
    if (!task.Rewards.empty()) item.Reward = task.Rewards.front();
    item.Progress = quest.Progress;
    item.IsGettingReward = quest.GettingReward;
    item.QuestId = id;
    // Claimed quests count too and quests skipped above do not, so the count can be compared with
    // QuestItems.size().
    if (item.Progress >= item.Target) ++out.CompletedQuests;
    out.QuestItems.push_back(std::move(item));
  }
  return out;
}

}  // namespace game::common::quests
