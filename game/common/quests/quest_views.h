#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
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
  // The row's top edge `y` below its parent's top.
  void SetPosition(float y);
  engine::ui::UiTransform& Rect() const { return *rect_; }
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

// The banner that announces a goal reached: its "Appear" animation slides it in, holds it
// for kStaySeconds and slides it out; then it is hidden ("Empty").
class QuestNotificationView final : public engine::Component, public INotificationView {
 public:
  static constexpr float kStaySeconds = 1.8f;
  static constexpr float kAppearSeconds = kStaySeconds + 0.6f;
  engine::ui::Text* header = nullptr;
  engine::ui::Text* description = nullptr;
  engine::ui::Image* icon = nullptr;
  engine::anim::Animator* animator = nullptr;

  engine::async::Task<> Show(NotificationType type, const TaskData& data,
                             std::int32_t stage) override;
};

// A window on its root object: Show activates it and plays "Appear"; HideAwaitable plays
// "Disappear", waits for it and deactivates the root, unless it was shown again meanwhile.
// The window takes no presses while it disappears.
class BaseWindow : public engine::Component {
 public:
  engine::anim::Animator* animator = nullptr;

  void Show();
  void Hide() { HideAwaitable().Forget(); }
  engine::async::Task<> HideAwaitable();

 protected:
  // After the hide has deactivated the root.
  virtual void OnHidden() {}

 private:
  int shows_ = 0;
  bool hiding_ = false;
};

// A vertical list: rows under `content` inside a masked viewport, dragged by the scroll view.
struct ScrollList {
  engine::ui::ScrollView* scroll = nullptr;
  engine::ui::UiTransform* viewport = nullptr;
  engine::ui::UiTransform* content = nullptr;

  // Sizes the content for `rows` rows of `rowHeight`.
  void Resize(std::size_t rows, float rowHeight) const;
  // The content's offset that puts `row`'s top edge at the viewport's top, held to the
  // range the content can scroll.
  float OffsetOf(engine::ui::UiTransform& row) const;
  void ScrollTo(float offset) const;
  float Offset() const;
};

// The list of achievements with their stages.
class AchievementsWindow final : public BaseWindow, public IAchievementsWindow {
 public:
  ScrollList list;

  // Set by the composition.
  AchievementDataProvider* provider = nullptr;
  IClaimCommand* claim = nullptr;
  IEventsLogger* events = nullptr;

  // Draws the rows, shows the window and scrolls to the first row ready to claim (to the
  // top when none is).
  void ShowWithData(const std::vector<TaskData>& configs) override;
  bool IsOpen() const { return Object().ActiveSelf(); }
  const std::vector<std::unique_ptr<QuestRow>>& Rows() const { return rows_; }
  // Index of the first row ready to claim, -1 when none.
  int FirstReady() const { return firstReady_; }

 protected:
  void OnHidden() override;

 private:
  void DrawRow(std::size_t index, const TaskData& task);

  std::vector<TaskData> configs_;
  std::vector<std::unique_ptr<QuestRow>> rows_;
  int firstReady_ = -1;
};

// Today's quests, the time left and the extra reward for finishing them all.
class DailyQuestWindow final : public BaseWindow, public IDailyQuestWindow {
 public:
  ScrollList list;
  engine::ui::Text* timer = nullptr;
  std::unique_ptr<QuestRow> extraRow;

  // Set by the composition.
  const DailyQuestsConfig* config = nullptr;
  IClaimCommand* claim = nullptr;
  ClaimExtraRewardCommand* claimExtra = nullptr;
  std::function<std::int32_t()> now;

  void ShowWithData(const DailyQuestWindowData& data) override;
  bool IsOpen() const override { return open_; }
  // Marks the window closed and hides it.
  engine::async::Task<> Close();
  const std::vector<std::unique_ptr<QuestRow>>& Rows() const { return rows_; }

 protected:
  void Update() override;
  void OnHidden() override;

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
