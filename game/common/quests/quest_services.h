/*
 * Declares the services that feed the achievement and daily quest windows, with the data and
 * window interfaces they use. Achievements go to their window as plain configuration, while daily
 * quests are first joined with saved progress into DailyQuestWindowData. Data reaches a window
 * through ShowWithData, and the daily window talks back through its RefreshQuests event.
 * DailyQuestService needs Initialize before it reacts to ticks or that event, and Dispose to stop.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/app/lifecycle/engine_events_broadcaster.h"
#include "game/common/quests/quest_progress.h"

namespace game::common::quests {

struct QuestItemData {
  std::string Name;
  std::string Description;  // formatted
  RewardData Reward;
  std::int32_t Progress = 0;
  std::int32_t Target = 0;
  bool IsGettingReward = false;
  std::int32_t QuestId = 0;
};

// A snapshot by value: later changes to the save reach the window only with another ShowWithData.
// DailyQuestService counts in CompletedQuests the entries of QuestItems whose Progress has reached
// Target, claimed or not.
struct DailyQuestWindowData {
  std::int32_t HighScore = 0;
  std::int32_t CurrentCoins = 0;
  std::int32_t RefreshTime = 0;
  RewardData ExtraReward;
  std::vector<QuestItemData> QuestItems;
  std::int32_t CompletedQuests = 0;
  bool GettingExtraReward = false;
};

class IAchievementsWindow {
 public:
  virtual ~IAchievementsWindow() = default;
  virtual void ShowWithData(const std::vector<TaskData>& configs) = 0;
};

class IDailyQuestWindow {
 public:
  virtual ~IDailyQuestWindow() = default;
  virtual void ShowWithData(const DailyQuestWindowData& data) = 0;
  virtual bool IsOpen() const = 0;
  // Raising this makes a subscribed DailyQuestService draw a new set, whether or not RefreshTime
  // has come.
  engine::Event<> RefreshQuests;
};

class IService {
 public:
  virtual ~IService() = default;
  virtual void Initialize() = 0;
  virtual void Dispose() = 0;
  virtual void ShowWindow() = 0;
};

class AchievementsService final : public IService {
 public:
  AchievementsService(const AchievementsConfig& config, IAchievementsWindow& window)
      : config_(config), window_(window) {}
  // This service subscribes to no events, so there is nothing to set up or leave.
  void Initialize() override {}
  void Dispose() override {}
  void ShowWindow() override { window_.ShowWithData(config_.TasksData); }

 private:
  const AchievementsConfig& config_;
  IAchievementsWindow& window_;
};

// Draws a new daily set when the refresh time has come (checked every frame) and fills the
// daily window.
class DailyQuestService final : public IService {
 public:
  // `now` answers the current UTC time in whole Unix seconds.
  DailyQuestService(DailyTaskDataProvider& tasks, DailyQuestsDataProvider& data,
                    const DailyQuestsConfig& config, app::EngineEventsBroadcaster& broadcaster,
                    IDailyQuestWindow& window, std::function<std::int32_t()> now);
  // The subscribed handlers capture this, so a copy would hold tokens for handlers that call the
  // original.
  DailyQuestService(const DailyQuestService&) = delete;
  DailyQuestService& operator=(const DailyQuestService&) = delete;

  void Initialize() override;
  // Leaves the frame and window events; call it before either goes.
  void Dispose() override;
  void ShowWindow() override { window_.ShowWithData(WindowData()); }

  void RefreshQuests();
  DailyQuestWindowData WindowData() const;

 private:
  void OnTick();

  DailyTaskDataProvider& tasks_;
  DailyQuestsDataProvider& data_;
  const DailyQuestsConfig& config_;
  app::EngineEventsBroadcaster& broadcaster_;
  IDailyQuestWindow& window_;
  std::function<std::int32_t()> now_;
  engine::EventToken tick_;
  engine::EventToken refresh_;
};

// Whole Unix seconds of the system clock, UTC.
std::int32_t UtcNowSeconds();

}  // namespace game::common::quests
