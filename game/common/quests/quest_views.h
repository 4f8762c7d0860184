#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"
#include "game/common/quests/quest_services.h"

namespace game::common::quests {

// One row of a quest list: texts, a progress bar, the reward and the claim button, which
// shows as "CLAIM" when ready, greyed below the target and a check mark once claimed.
class QuestRow {
 public:
  enum class State { Progressing, Ready, Claimed };

  explicit QuestRow(engine::ui::UiTransform& parent);
  void Draw(const std::string& name, const std::string& description, std::int32_t progress,
            std::int32_t target, std::int32_t reward, State state);
  void SetActive(bool active);
  void SetPosition(float y);
  std::function<void()> onClaim;

  engine::ui::Button& ClaimButton() const { return *claim_; }
  const engine::ui::Text& ProgressLabel() const { return *progressLabel_; }
  const engine::ui::Text& ClaimLabel() const { return *claimLabel_; }

 private:
  engine::ui::UiTransform* rect_;
  engine::ui::Text* name_;
  engine::ui::Text* description_;
  engine::ui::Image* barFill_;
  engine::ui::Text* progressLabel_;
  engine::ui::Text* rewardLabel_;
  engine::ui::Button* claim_;
  engine::ui::Image* claimImage_;
  engine::ui::Text* claimLabel_;
};

// The banner that announces a goal reached: slides in for a moment, then hides.
class QuestNotificationView final : public engine::Component, public INotificationView {
 public:
  static constexpr float kShowSeconds = 2.0f;
  engine::ui::Text* header = nullptr;
  engine::ui::Text* description = nullptr;
  engine::ui::Image* icon = nullptr;

  engine::async::Task<> Show(NotificationType type, const TaskData& data,
                             std::int32_t stage) override;
};

// The list of achievements with their stages.
class AchievementsWindow final : public engine::Component, public IAchievementsWindow {
 public:
  engine::ui::UiTransform* content = nullptr;

  // Set by the composition.
  AchievementDataProvider* provider = nullptr;
  IClaimCommand* claim = nullptr;
  IEventsLogger* events = nullptr;

  void ShowWithData(const std::vector<TaskData>& configs) override;
  void Hide();
  bool IsOpen() const { return Object().ActiveSelf(); }
  const std::vector<std::unique_ptr<QuestRow>>& Rows() const { return rows_; }
  // Index of the first row ready to claim, -1 when none.
  int FirstReady() const { return firstReady_; }

 private:
  void DrawRow(std::size_t index, const TaskData& task);

  std::vector<TaskData> configs_;
  std::vector<std::unique_ptr<QuestRow>> rows_;
  int firstReady_ = -1;
};

// Today's quests, the time left and the extra reward for finishing them all.
class DailyQuestWindow final : public engine::Component, public IDailyQuestWindow {
 public:
  engine::ui::UiTransform* content = nullptr;
  engine::ui::Text* timer = nullptr;
  std::unique_ptr<QuestRow> extraRow;

  // Set by the composition.
  const DailyQuestsConfig* config = nullptr;
  IClaimCommand* claim = nullptr;
  ClaimExtraRewardCommand* claimExtra = nullptr;
  std::function<std::int32_t()> now;

  void ShowWithData(const DailyQuestWindowData& data) override;
  bool IsOpen() const override { return open_; }
  void Hide();
  const std::vector<std::unique_ptr<QuestRow>>& Rows() const { return rows_; }

 protected:
  void Update() override;

 private:
  DailyQuestWindowData data_;
  std::vector<std::unique_ptr<QuestRow>> rows_;
  bool open_ = false;
};

struct QuestViews {
  QuestNotificationView* notification = nullptr;
  AchievementsWindow* achievements = nullptr;
  DailyQuestWindow* daily = nullptr;
};

// Builds the banner and the two windows (hidden) under `parent`.
QuestViews BuildQuestViews(engine::ui::UiTransform& parent);

}  // namespace game::common::quests
