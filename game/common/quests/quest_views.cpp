/*
 * Draws achievements, daily quests and the notification banner with engine UI elements.
 * BuildQuestViews creates the element trees, leaves them inactive and returns pointers to them;
 * ShowWithData then fills pooled QuestRow objects, and a press on CLAIM goes through the row's
 * onClaim to a claim command. Both windows open and close through BaseWindow, whose show counter
 * lets a new show cancel a hide that is still animating. The windows keep copies of the data they
 * were given, so a claim can redraw rows without a new ShowWithData.
 */
#include "game/common/quests/quest_views.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/async/delay.h"
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_group.h"
#include "game/app/extensions/date_time_extensions.h"
#include "game/app/extensions/engine_extensions.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/common/ui_kit/window_animation.h"
#include "game/ui/look/neon_look.h"

namespace game::common::quests {

namespace look = game::ui::look;
using engine::ui::TextAnchor;
using engine::ui::UiTransform;

namespace {

constexpr glm::vec2 kRowSize{960, 210};
// 230 per row: 210 of row and a gap of 20. Row positions and the content height are both multiples
// of it.
constexpr float kRowStep = kRowSize.y + 20.0f;
constexpr glm::vec2 kWindowSize{1040, 1400};
constexpr engine::ui::Color kGrey{0.35f, 0.36f, 0.45f, 1.0f};

// Progress is held between 0 and the target, so 7 of 5 reads "5/5". The inner max keeps the upper
// bound from falling below 0, which std::clamp does not allow.
std::string ProgressText(std::int32_t progress, std::int32_t target) {
  return fmt::format("{}/{}", std::clamp(progress, 0, std::max(target, 0)), target);
}

}  // namespace

// Builds a blank row; Draw fills in its texts and state. The button handler captures this, so the
// row must stay at one address. The windows hold rows through unique_ptr, so growing their vectors
// does not move them.
QuestRow::QuestRow(UiTransform& parent) {
  rect_ = &ui_kit::Element(parent, "Quest Row", {0.5f, 1.0f}, kRowSize);
  rect_->SetPivot({0.5f, 1.0f});
  ui_kit::Panel(*rect_, kRowSize, look::kPanelLight, look::kNeonCyan);
  auto& nameRect = ui_kit::Element(*rect_, "Name", {0.0f, 1.0f}, {600, 60}, {330, -45});
  name_ = &ui_kit::Label(nameRect, "", 46.0f, look::kText, TextAnchor::MiddleLeft);
  auto& descRect = ui_kit::Element(*rect_, "Description", {0.0f, 1.0f}, {600, 50}, {330, -100});
  description_ = &ui_kit::Label(descRect, "", 36.0f, look::kMuted, TextAnchor::MiddleLeft);
  auto& bar = ui_kit::Element(*rect_, "Bar", {0.0f, 0.0f}, {600, 36}, {330, 45});
  bar.Object().AddComponent<engine::ui::Image>().SetColor(look::kNight);
  auto& fill = ui_kit::Fill(bar, "Fill");
  barFill_ = &fill.Object().AddComponent<engine::ui::Image>();
  barFill_->SetColor(look::kNeonMint);
  barFill_->SetType(engine::ui::Image::Type::Filled);
  barFill_->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  progressLabel_ = &ui_kit::Label(bar, "", 30.0f, look::kText);
  auto& rewardRect = ui_kit::Element(*rect_, "Reward", {1.0f, 1.0f}, {260, 60}, {-150, -45});
  rewardLabel_ = &ui_kit::Label(rewardRect, "", 44.0f, look::kTaxiYellow);
  auto button = ui_kit::Button(*rect_, "CLAIM", {1.0f, 0.0f}, {240, 100}, {-150, 65},
                               look::kNeonMint, [this] {
                                 // onClaim is read at press time, so a handler assigned after
                                 // construction takes effect; an empty one is skipped.
                                 if (onClaim) onClaim();
                               });
  claim_ = button.button;
  claimImage_ = button.image;
  claimLabel_ = button.label;
}

void QuestRow::Draw(const std::string& name, const std::string& description, std::int32_t progress,
                    std::int32_t target, std::int32_t reward, State state) {
  name_->SetText(name);
  description_->SetText(description);
  // The casts avoid integer division: 3 of 4 gives 0.75, not 0. A target of 0 or less counts as
  // full, which also avoids dividing by zero.
  const float fraction =
      target > 0 ? std::clamp(static_cast<float>(progress) / static_cast<float>(target), 0.0f, 1.0f)
                 : 1.0f;
  barFill_->SetFillAmount(fraction);
  barFill_->SetColor(state == State::Claimed ? kGrey : look::kNeonMint);
  progressLabel_->SetText(ProgressText(progress, target));
  progressLabel_->SetColor(fraction > 0.55f && state != State::Claimed ? look::kInk : look::kText);
  rewardLabel_->SetText(fmt::format("+{} COINS", reward));
  claim_->SetInteractable(state == State::Ready);
  claimImage_->SetColor(state == State::Ready ? engine::ui::Color{1, 1, 1, 1} : kGrey);
  claimLabel_->SetText(state == State::Claimed ? "DONE" : "CLAIM");
  claimLabel_->SetColor(state == State::Progressing ? look::kMuted : look::kText);
}

void QuestRow::SetActive(bool active) {
  rect_->Object().SetActive(active);
}

void QuestRow::SetPosition(float y) {
  rect_->SetAnchoredPosition({0.0f, y});
}

// Fills the banner, plays it and finishes after it has been put away, so a caller that awaits the
// task can show the next one without overlap. data is not read after the await.
engine::async::Task<> QuestNotificationView::Show(NotificationType type, const TaskData& data,
                                                  std::int32_t stage) {
  const bool achievement = type == NotificationType::Achievement;
  if (header) header->SetText(achievement ? "ACHIEVEMENT UNLOCKED" : "MISSION UNLOCKED");
  if (icon) icon->SetColor(achievement ? look::kTaxiYellow : look::kNeonCyan);
  if (description) description->SetText(data.DescriptionFor(data.TargetOf(stage)));
  Object().SetActive(true);
  // The banner may be destroyed during the animation. The Ref tells this after the await, and the
  // method then leaves without touching a member.
  const engine::Ref<QuestNotificationView> self(this);
  co_await ui_kit::PlayAndWait(animator, ui_kit::kAppear);
  if (!self.Alive()) co_return;
  ui_kit::Play(animator, ui_kit::kEmpty);
  Object().SetActive(false);
}

// Opens the window or revives one that is closing. Raising shows_ tells a hide in flight that it
// is out of date, and a closing window counts as not shown, so its appearance plays again.
void BaseWindow::Show() {
  ++shows_;
  const bool shown = Object().ActiveSelf() && !hiding_;
  hiding_ = false;
  Object().SetActive(true);
  if (auto* group = Attached<engine::ui::UiGroup>()) group->SetInteractable(true);
  // Already up: no second appearance.
  if (!shown) ui_kit::Play(animator, ui_kit::kAppear);
}

// Plays the closing animation, then deactivates the object and calls OnHidden. An inactive window
// returns at once with no OnHidden call. The group stops being interactable before the animation,
// and Show turns it back on.
engine::async::Task<> BaseWindow::HideAwaitable() {
  if (!Object().ActiveSelf()) co_return;
  // Taken before the await: if it was 3 and a Show makes it 4, this hide gives up and leaves the
  // window active.
  const int shows = shows_;
  hiding_ = true;
  if (auto* group = Attached<engine::ui::UiGroup>()) group->SetInteractable(false);
  const engine::Ref<BaseWindow> self(this);
  co_await ui_kit::PlayAndWait(animator, ui_kit::kDisappear);
  // A show that came during the hide keeps the window up.
  if (!self.Alive() || shows_ != shows) co_return;
  hiding_ = false;
  Object().SetActive(false);
  OnHidden();
}

void ScrollList::Resize(std::size_t rows, float rowHeight) const {
  content->SetSizeDelta({kRowSize.x, static_cast<float>(rows) * rowHeight});
}

// Gives the offset that brings the row into view, limited to what the content can scroll. Content
// of 1380 in a viewport of 1040 allows 0 to 340; content shorter than the viewport allows only 0.
float ScrollList::OffsetOf(UiTransform& row) const {
  const float fit = app::EngineExtensions::FitIntoView(*scroll, row).y;
  const float range = std::max(content->Size().y - viewport->Size().y, 0.0f);
  return std::clamp(fit, 0.0f, range);
}

void ScrollList::ScrollTo(float offset) const {
  scroll->StopMovement();
  content->SetAnchoredPosition({0.0f, offset});
}

float ScrollList::Offset() const {
  return content->AnchoredPosition().y;
}

// Keeps its own copy of the configs, since claims read them later. The row pool only grows, and
// rows beyond the list are switched off. The drawing loop must run before the scroll, because
// DrawRow both places the rows and records firstReady_, the row to scroll to.
void AchievementsWindow::ShowWithData(const std::vector<TaskData>& configs) {
  configs_ = configs;
  firstReady_ = -1;
  while (rows_.size() < configs_.size()) {
    rows_.push_back(std::make_unique<QuestRow>(*list.content));
  }
  list.Resize(configs_.size(), kRowStep);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->SetActive(i < configs_.size());
    if (i < configs_.size()) DrawRow(i, configs_[i]);
  }
  Show();
  list.ScrollTo(
      firstReady_ < 0 ? 0.0f : list.OffsetOf(rows_[static_cast<std::size_t>(firstReady_)]->Rect()));
}

void AchievementsWindow::DrawRow(std::size_t index, const TaskData& task) {
  AchievementData saved;
  AchievementData* found = nullptr;
  if (provider && provider->TryGetAchievement(task.Id, found)) saved = *found;
  const auto stages = static_cast<std::int32_t>(task.Conditions.size());
  // Stage is an index into Conditions: with 3 conditions, stages 0 to 2 are open and 3 means
  // completed.
  const bool completed = saved.Stage >= stages;
  const std::int32_t target = task.TargetOf(saved.Stage);
  const bool ready = !completed && saved.Value >= target;
  // The lowest ready index wins, because firstReady_ is reset to -1 before a pass and rows are
  // drawn in ascending order.
  if (ready && firstReady_ < 0) firstReady_ = static_cast<int>(index);
  // The index is held within Rewards, so a completed achievement at Stage 3 with 3 rewards shows
  // the last one. The empty check comes first because the upper bound would otherwise be -1.
  const std::int32_t reward =
      task.Rewards.empty()
          ? 0
          : task.Rewards[static_cast<std::size_t>(std::clamp(
                             saved.Stage, 0, static_cast<std::int32_t>(task.Rewards.size()) - 1))]
                .Amount;
  QuestRow& row = *rows_[index];
  row.SetPosition(-static_cast<float>(index) * kRowStep);
  // Stages are shown from 1: Stage 0 of 3 reads "(1/3)", and a completed Stage 3 stays at "(3/3)".
  // A completed row passes its target as progress, which fills the bar.
  row.Draw(fmt::format("{}  ({}/{})", task.Meta.Name, std::min(saved.Stage + 1, stages), stages),
           completed ? "Completed" : task.DescriptionFor(target), completed ? target : saved.Value,
           target, reward,
           completed ? QuestRow::State::Claimed
                     : (ready ? QuestRow::State::Ready : QuestRow::State::Progressing));
  row.onClaim = [this, index] {
    if (index >= configs_.size() || claim == nullptr) return;
    const TaskData& cfg = configs_[index];
    claim->Execute(cfg);
    AchievementData* after = nullptr;
    // The stage is read back after the claim. With 3 conditions, a claim that moves Stage from 2
    // to 3 logs the completion event, and one from 1 to 2 does not.
    const bool last = provider && provider->TryGetAchievement(cfg.Id, after) &&
                      after->Stage == static_cast<std::int32_t>(cfg.Conditions.size());
    // The completion event goes first, so that its own row is drawn with it.
    if (last && events) events->LogEvent(EventType::CompleteAchievement);
    firstReady_ = -1;
    for (std::size_t i = 0; i < configs_.size(); ++i) DrawRow(i, configs_[i]);
  };
}

void AchievementsWindow::OnHidden() {
  for (auto& row : rows_) row->SetActive(false);
}

void DailyQuestWindow::ShowWithData(const DailyQuestWindowData& data) {
  data_ = data;
  while (rows_.size() < data_.QuestItems.size()) {
    rows_.push_back(std::make_unique<QuestRow>(*list.content));
  }
  list.Resize(data_.QuestItems.size(), kRowStep);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    QuestRow& row = *rows_[i];
    row.SetActive(i < data_.QuestItems.size());
    if (i >= data_.QuestItems.size()) continue;
    const QuestItemData& item = data_.QuestItems[i];
    row.SetPosition(-static_cast<float>(i) * kRowStep);
    // Claimed is tested first, since a claimed quest can still have its progress at the target and
    // would otherwise show as Ready.
    const auto state = item.IsGettingReward           ? QuestRow::State::Claimed
                       : item.Progress >= item.Target ? QuestRow::State::Ready
                                                      : QuestRow::State::Progressing;
    row.Draw(item.Name, item.Description, item.Progress, item.Target, item.Reward.Amount, state);
    const std::int32_t id = item.QuestId;
    // The captured row reference survives growth of the pool, which holds rows behind unique_ptr.
    // The task is looked up by id, since the snapshot carries no TaskData; an id the config lacks
    // does nothing.
    row.onClaim = [this, i, id, &row] {
      if (claim == nullptr || config == nullptr) return;
      const TaskData* task = config->FindTaskById(id);
      if (task == nullptr) return;
      claim->Execute(*task);
      QuestItemData& drawn = data_.QuestItems[i];
      drawn.IsGettingReward = true;
      row.Draw(drawn.Name, drawn.Description, drawn.Progress, drawn.Target, drawn.Reward.Amount,
               QuestRow::State::Claimed);
    };
  }
  if (extraRow) {
    // CompletedQuests and QuestItems cover the same quests: 2 of 3 is Progressing, 3 of 3 is
    // Ready.
    const auto count = static_cast<std::int32_t>(data_.QuestItems.size());
    const auto state = data_.GettingExtraReward         ? QuestRow::State::Claimed
                       : data_.CompletedQuests >= count ? QuestRow::State::Ready
                                                        : QuestRow::State::Progressing;
    extraRow->Draw("ALL MISSIONS", "Finish every mission of the day", data_.CompletedQuests, count,
                   data_.ExtraReward.Amount, state);
    extraRow->onClaim = [this] {
      if (claimExtra == nullptr) return;
      claimExtra->Execute(data_.ExtraReward);
      data_.GettingExtraReward = true;
      extraRow->Draw("ALL MISSIONS", "Finish every mission of the day", data_.CompletedQuests,
                     static_cast<std::int32_t>(data_.QuestItems.size()), data_.ExtraReward.Amount,
                     QuestRow::State::Claimed);
    };
  }
  // Close clears open_ before its animation, so a show during the hide counts as not open and goes
  // through Show, which cancels the hide. ActiveSelf also catches a window deactivated without
  // Close.
  const bool wasOpen = open_ && Object().ActiveSelf();
  open_ = true;
  // A redraw of the open window (a new draw) keeps it in place.
  if (!wasOpen) {
    Show();
    list.ScrollTo(0.0f);
  }
  Update();
}

engine::async::Task<> DailyQuestWindow::Close() {
  open_ = false;
  return HideAwaitable();
}

void DailyQuestWindow::OnHidden() {
  for (auto& row : rows_) row->SetActive(false);
}

void DailyQuestWindow::Update() {
  if (!open_ || timer == nullptr || !now) return;
  // RefreshTime is in Unix seconds, so now must be too: 1000 at 940 leaves 60. A time already past
  // shows as 0 until a new set arrives.
  const double left = std::max<double>(0.0, static_cast<double>(data_.RefreshTime) - now());
  timer->SetText("NEW MISSIONS IN " + app::DateTimeExtensions::ToHhMmSs(left));
}

namespace {

struct Frame {
  UiTransform* shade;
  UiTransform* box;
  engine::ui::Button* back;
  ScrollList list;
};

// The window's shade (its root, animated), its box with the title and the back button, and
// a scrolling list of `height` whose top is `top` below the box's top.
Frame WindowFrame(UiTransform& parent, const std::string& name, const std::string& title, float top,
                  float height) {
  Frame frame{};
  frame.shade = &ui_kit::Fill(parent, name);
  frame.shade->Object().AddComponent<engine::ui::Image>().SetColor(look::kDim);
  frame.box = &ui_kit::Element(*frame.shade, "Box", {0.5f, 0.5f}, kWindowSize);
  ui_kit::Panel(*frame.box, kWindowSize, look::kPanel, look::kTaxiYellow);
  auto& titleRect =
      ui_kit::Element(*frame.box, "Title", {0.5f, 1.0f}, {kWindowSize.x, 130}, {0, -90});
  ui_kit::Label(titleRect, title, 80.0f, look::kTaxiYellow);
  frame.back =
      ui_kit::Button(*frame.box, "BACK", {0.5f, 0.0f}, {360, 120}, {0, 90}, look::kNeonPink, [] {
      }).button;

  // The scroll view's rectangle and its viewport share their top edge, so that a row's
  // place in the content is the offset that brings it to the top.
  UiTransform& area =
      ui_kit::Element(*frame.box, "Scroll", {0.5f, 1.0f}, {kRowSize.x + 20.0f, height}, {0, -top});
  area.SetPivot({0.5f, 1.0f});
  area.Object().AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0});
  frame.list.scroll = &area.Object().AddComponent<engine::ui::ScrollView>();
  frame.list.scroll->SetHorizontal(false);
  UiTransform& viewport = ui_kit::Fill(area, "Viewport");
  viewport.SetPivot({0.5f, 1.0f});
  viewport.Object().AddComponent<engine::ui::RectMask>();
  UiTransform& content = ui_kit::Element(viewport, "Content", {0.5f, 1.0f}, {kRowSize.x, 0});
  // With anchor and pivot at the top, offset 0 shows the first row and a larger offset moves the
  // content up.
  content.SetPivot({0.5f, 1.0f});
  frame.list.scroll->SetViewport(&viewport);
  frame.list.scroll->SetContent(&content);
  frame.list.viewport = &viewport;
  frame.list.content = &content;
  // BaseWindow looks for this group on the window's root to switch presses off during a hide.
  frame.shade->Object().AddComponent<engine::ui::UiGroup>();
  return frame;
}

}  // namespace

// Builds both windows and the banner under parent and returns pointers to components on those
// elements. Providers, claim commands, the daily config and the clock are not set here; until the
// caller sets them, claims do nothing and the timer stays blank.
QuestViews BuildQuestViews(UiTransform& parent) {
  QuestViews views;

  const Frame achievements =
      WindowFrame(parent, "Achievements Window", "ACHIEVEMENTS", 180.0f, 1040.0f);
  auto& achievementsWindow = achievements.shade->Object().AddComponent<AchievementsWindow>();
  achievementsWindow.list = achievements.list;
  achievementsWindow.animator = &ui_kit::Animate(*achievements.shade, ui_kit::WindowAnimation());
  achievements.back->onClick.Add([&achievementsWindow] { achievementsWindow.Hide(); });
  achievements.shade->Object().SetActive(false);
  views.achievements = &achievementsWindow;

  const Frame daily = WindowFrame(parent, "Daily Quest Window", "DAILY MISSIONS", 235.0f, 700.0f);
  auto& dailyWindow = daily.shade->Object().AddComponent<DailyQuestWindow>();
  dailyWindow.list = daily.list;
  dailyWindow.animator = &ui_kit::Animate(*daily.shade, ui_kit::WindowAnimation());
  auto& timerRect =
      ui_kit::Element(*daily.box, "Timer", {0.5f, 1.0f}, {kWindowSize.x, 70}, {0, -180});
  dailyWindow.timer = &ui_kit::Label(timerRect, "", look::kRowSize, look::kMuted);
  dailyWindow.extraRow = std::make_unique<QuestRow>(*daily.box);
  // The list ends at 235 + 700 = 935, so this row starts 40 lower. Its parent is the box and not
  // the list content, so it does not scroll.
  dailyWindow.extraRow->SetPosition(-975.0f);
  // Close rather than Hide, so that open_ is cleared too; nothing here awaits the task.
  daily.back->onClick.Add([&dailyWindow] { dailyWindow.Close().Forget(); });
  daily.shade->Object().SetActive(false);
  views.daily = &dailyWindow;

  constexpr glm::vec2 kBanner{1000, 220};
  UiTransform& banner = ui_kit::Element(parent, "Quest Notification", {0.5f, 1.0f}, kBanner,
                                        {0, -kBanner.y * 0.5f - 40.0f});
  auto& notification = banner.Object().AddComponent<QuestNotificationView>();
  notification.animator =
      &ui_kit::Animate(banner, ui_kit::BannerAnimation(QuestNotificationView::kStaySeconds));
  // The banner never takes a press from what lies under it.
  banner.Object().Attached<engine::ui::UiGroup>()->SetBlocksRaycasts(false);
  UiTransform& body = ui_kit::Element(banner, "Body", {0.5f, 0.5f}, kBanner);
  ui_kit::Panel(body, kBanner, look::kPanel, look::kNeonMint);
  auto& iconRect = ui_kit::Element(body, "Icon", {0.0f, 0.5f}, {130, 130}, {110, 0});
  notification.icon = &iconRect.Object().AddComponent<engine::ui::Image>();
  // Both notification types share this sprite; Show changes only its colour.
  notification.icon->SetSprite(look::Coin(128));
  auto& headerRect = ui_kit::Element(body, "Header", {0.0f, 1.0f}, {760, 80}, {580, -65});
  notification.header =
      &ui_kit::Label(headerRect, "", 52.0f, look::kTaxiYellow, TextAnchor::MiddleLeft);
  auto& descRect = ui_kit::Element(body, "Description", {0.0f, 0.0f}, {760, 80}, {580, 65});
  notification.description =
      &ui_kit::Label(descRect, "", 40.0f, look::kText, TextAnchor::MiddleLeft);
  banner.Object().SetActive(false);
  views.notification = &notification;
  return views;
}

}  // namespace game::common::quests
