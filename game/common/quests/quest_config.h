#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::common::quests {

enum class EventType : std::int32_t { CompleteAchievement = 0, TestType = 1, TestType1 = 2 };
enum class NotificationType : std::int32_t { Achievement = 0, DailyQuest = 1 };

std::string_view EventTypeName(EventType type);

struct MetaData {
  std::string Name;
  std::string Description;  // {0} is the target value
};

struct TriggerData {
  EventType Type = EventType::TestType;
  bool Rewrite = false;  // a reported value replaces the progress
  std::vector<std::int32_t> Parameters;
};

struct ConditionData {
  std::int32_t Value = 1;
};

struct RewardData {
  std::string Type = "coins";  // a wallet currency
  std::int32_t Amount = 0;
};

struct TaskData {
  std::int32_t Id = 0;
  MetaData Meta;
  TriggerData Trigger;
  std::vector<ConditionData> Conditions;  // target of each stage
  std::vector<RewardData> Rewards;        // reward of each stage

  // Target of `stage`, clamped into the stages there are (0 without stages).
  std::int32_t TargetOf(std::int32_t stage) const;
  // Description with {0} replaced by `target`.
  std::string DescriptionFor(std::int32_t target) const;
};

struct AchievementsConfig {
  std::vector<TaskData> TasksData;

  // Throws std::invalid_argument "Not found achievement data from trigger : {0}".
  const TaskData& GetAchievementByType(EventType type) const;
  std::vector<const TaskData*> GetAchievementsByType(EventType type) const;
};

struct CategoryItemData {
  std::int32_t Weight = 1;
  TaskData Task;
};

struct CategoryData {
  std::int32_t Size = 1;  // tasks it supplies to a draw
  std::vector<CategoryItemData> Items;
};

struct DailyQuestsConfig {
  std::int32_t RefreshInterval = 24 * 60 * 60;  // seconds between draws
  std::vector<CategoryData> Categories;
  std::vector<RewardData> ExtraReward;  // used in rotation

  bool TryGetTasksByEventType(std::vector<const TaskData*>& out, EventType type) const;
  // Throws std::invalid_argument "Not found data from daily task : {0}".
  const TaskData& GetTaskById(std::int32_t id) const;
  // The task, or none.
  const TaskData* FindTaskById(std::int32_t id) const;
};

}  // namespace game::common::quests
