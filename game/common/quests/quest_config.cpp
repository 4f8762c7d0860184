/*
 * Answers lookups over the quest configuration: tasks by trigger type or id, stage targets and
 * description text. Searches run linearly in configuration order, so the first match wins where a
 * single task is returned. Results point or refer into the configuration's own vectors, so they
 * hold only while it lives and its task lists stay unchanged.
 */
#include "game/common/quests/quest_config.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace game::common::quests {

std::string_view EventTypeName(EventType type) {
  switch (type) {
    case EventType::CompleteAchievement:
      return "CompleteAchievement";
    case EventType::TestType:
      return "TestType";
    case EventType::TestType1:
      return "TestType1";
  }
  // Reached by a number cast to EventType that has no enumerator.
  return "Unknown";
}

std::int32_t TaskData::TargetOf(std::int32_t stage) const {
  // Without this return, last would be -1 and std::clamp would get an upper bound below its lower
  // one. With three conditions, stage 5 reads the third and stage -1 the first.
  if (Conditions.empty()) return 0;
  const auto last = static_cast<std::int32_t>(Conditions.size()) - 1;
  return Conditions[static_cast<std::size_t>(std::clamp(stage, 0, last))].Value;
}

std::string TaskData::DescriptionFor(std::int32_t target) const {
  std::string out = Meta.Description;
  const std::string value = std::to_string(target);
  for (std::size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at)) {
    out.replace(at, 3, value);
    // Continues after the inserted digits, so several placeholders are each replaced once.
    at += value.size();
  }
  return out;
}

const TaskData& AchievementsConfig::GetAchievementByType(EventType type) const {
  for (const TaskData& task : TasksData) {
    if (task.Trigger.Type == type) return task;
  }
  throw std::invalid_argument(
      fmt::format("Not found achievement data from trigger : {}", EventTypeName(type)));
}

std::vector<const TaskData*> AchievementsConfig::GetAchievementsByType(EventType type) const {
  std::vector<const TaskData*> out;
  for (const TaskData& task : TasksData) {
    if (task.Trigger.Type == type) out.push_back(&task);
  }
  return out;
}

bool DailyQuestsConfig::TryGetTasksByEventType(std::vector<const TaskData*>& out,
                                               EventType type) const {
  // Drops what an earlier call left, so the result and the returned flag describe this type alone.
  out.clear();
  for (const CategoryData& category : Categories) {
    for (const CategoryItemData& item : category.Items) {
      if (item.Task.Trigger.Type == type) out.push_back(&item.Task);
    }
  }
  return !out.empty();
}

const TaskData* DailyQuestsConfig::FindTaskById(std::int32_t id) const {
  for (const CategoryData& category : Categories) {
    for (const CategoryItemData& item : category.Items) {
      if (item.Task.Id == id) return &item.Task;
    }
  }
  return nullptr;
}

const TaskData& DailyQuestsConfig::GetTaskById(std::int32_t id) const {
  if (const TaskData* task = FindTaskById(id)) return *task;
  throw std::invalid_argument(fmt::format("Not found data from daily task : {}", id));
}

}  // namespace game::common::quests
