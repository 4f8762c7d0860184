/*
 * Runs the quest windows and banners on a real canvas and checks what a player would see: scroll
 * offsets, fades, button states and texts. The fixture builds the views once and hands the two
 * windows to the module, and a case that changes the configuration starts the module again over
 * the same views. Progress is made by logging events or by writing to the saved data, and running
 * engine frames moves the animations. Button presses then go through the claim code into the
 * profile's coins.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/elements.h"
#include "engine/ui/ui_group.h"
#include "game/common/ui_kit/window_animation.h"
#include "tests/game/common/quests/quest_fixture.h"

namespace quests_test {
namespace {

namespace ui_kit = game::common::ui_kit;

class QuestWindowsTest : public QuestTest {
 protected:
  QuestWindowsTest() {
    engine_.Scenes().RegisterScene("Test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Test");
    auto& canvas = engine::ui::CreateCanvas(*scene_, "Canvas", {1080.0f, 1920.0f}, 0.5f);
    // The views belong to the scene and outlive a module, so a later Start can be given the same
    // pointers again.
    views_ = BuildQuestViews(*canvas.Attached<engine::ui::UiTransform>());
    QuestModule::Setup setup;
    setup.achievementsWindow = views_.achievements;
    setup.dailyWindow = views_.daily;
    Start(std::move(setup));
  }

  float Alpha(const engine::Component& view) const {
    return view.Object().Attached<engine::ui::UiGroup>()->Alpha();
  }

  engine::Scene* scene_ = nullptr;
  QuestViews views_;
};

TEST_F(QuestWindowsTest, AchievementsOpenScrolledToTheFirstRowReadyToClaim) {
  // Eight rows of 230 px in a 1040 px list: the content scrolls 800 px at most.
  achievements_.TasksData.clear();
  for (std::int32_t id = 1; id <= 8; ++id) {
    achievements_.TasksData.push_back(Task(id, EventType::TestType, {3}));
  }
  // The changed task list takes effect only with a new Start, and only the window named here is
  // passed on.
  QuestModule::Setup setup;
  setup.achievementsWindow = views_.achievements;
  Start(std::move(setup));
  const ScrollList& list = views_.achievements->list;
  struct Case {
    std::vector<std::int32_t> ready;  // ids with their target reached
    int firstReady;
    float offset;
  };
  // The offset is the row index times 230, capped at 8 * 230 - 1040 = 800. Ids 6 and 3 together
  // pick the upper row, index 2, so 460; id 7 would need 1380 and stops at 800.
  const Case cases[] = {
      {{}, -1, 0.0f}, {{2}, 1, 230.0f}, {{6, 3}, 2, 460.0f}, {{7}, 6, 800.0f}, {{1}, 0, 0.0f}};
  for (const Case& c : cases) {
    auto& saved = saves_->GetData<AchievementsData>().Achievements;
    // The eight records are reset first, so no ready row is left over from the previous case.
    for (std::int32_t id = 1; id <= 8; ++id) saved.Set(id, AchievementData{0, 0, 0});
    // The value 3 meets the target of 3 with nothing claimed yet.
    for (std::int32_t id : c.ready) saved.Set(id, AchievementData{3, 0, 0});
    list.ScrollTo(300.0f);  // wherever the last visit left it
    module_->Achievements().ShowWindow();
    // The offset is read after a frame has run with the window shown.
    engine_.RunFrame();
    SCOPED_TRACE(c.firstReady);
    EXPECT_EQ(views_.achievements->FirstReady(), c.firstReady);
    EXPECT_FLOAT_EQ(list.Offset(), c.offset);
    if (c.firstReady >= 0) {
      // The ready row lies inside the viewport.
      const auto row =
          views_.achievements->Rows()[static_cast<std::size_t>(c.firstReady)]->Rect().WorldRect();
      const auto view = list.viewport->WorldRect();
      EXPECT_GE(row.Min().y, view.Min().y - 0.5f);
      EXPECT_LE(row.Max().y, view.Max().y + 0.5f);
    }
  }
}

TEST_F(QuestWindowsTest, WindowsAppearAndDisappearWhileTheGameIsPaused) {
  // With game time standing still, the fades can finish only if they run on unscaled time.
  engine_.GetClock().SetTimeScale(0.0f);
  Tick();
  AchievementsWindow& window = *views_.achievements;
  module_->Achievements().ShowWindow();
  EXPECT_TRUE(window.IsOpen());
  EXPECT_LT(Alpha(window), 0.05f) << "starts transparent";
  engine_.RunFor(ui_kit::kWindowAppearSeconds * 0.5f);
  EXPECT_GT(Alpha(window), 0.1f);
  EXPECT_LT(Alpha(window), 0.9f);
  // Together with the half before it, this is one and a half times the fade, so the end value must
  // have been reached.
  engine_.RunFor(ui_kit::kWindowAppearSeconds);
  EXPECT_FLOAT_EQ(Alpha(window), 1.0f);
  EXPECT_FLOAT_EQ(window.GetTransform().Find("Box")->LocalScale().x, 1.0f);

  window.Hide();
  // Buttons go dead at once, but the window counts as open until the fade ends, and only then are
  // its rows given back.
  EXPECT_FALSE(window.Object().Attached<engine::ui::UiGroup>()->Interactable())
      << "no presses while it goes";
  engine_.RunFor(ui_kit::kWindowDisappearSeconds * 0.5f);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_LT(Alpha(window), 0.9f);
  engine_.RunFor(ui_kit::kWindowDisappearSeconds);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_FALSE(window.Rows()[0]->Rect().Object().ActiveSelf()) << "rows returned";

  // Shown again during the hide: it stays up.
  module_->Achievements().ShowWindow();
  engine_.RunFor(ui_kit::kWindowAppearSeconds + 0.1f);
  // Three frames leave the hide half done. If showing again did not cancel it, its end would close
  // the window during the wait below, which is long enough for both animations.
  window.Hide();
  engine_.RunFrames(3);
  module_->Achievements().ShowWindow();
  engine_.RunFor(ui_kit::kWindowDisappearSeconds + ui_kit::kWindowAppearSeconds);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_FLOAT_EQ(Alpha(window), 1.0f);
  EXPECT_TRUE(window.Object().Attached<engine::ui::UiGroup>()->Interactable());

  DailyQuestWindow& daily = *views_.daily;
  module_->Daily().ShowWindow();
  engine_.RunFor(ui_kit::kWindowAppearSeconds + 0.1f);
  EXPECT_FLOAT_EQ(Alpha(daily), 1.0f);
  // Nothing waits for the closing task. Unlike the achievements window, this one reports closed
  // immediately, while its object stays active for the fade.
  daily.Close().Forget();
  EXPECT_FALSE(daily.IsOpen()) << "closed at once, hidden after its animation";
  EXPECT_TRUE(daily.Object().ActiveSelf());
  engine_.RunFor(ui_kit::kWindowDisappearSeconds + 0.1f);
  EXPECT_FALSE(daily.Object().ActiveSelf());
}

TEST_F(QuestWindowsTest, AchievementRowsClaimWhenReadyAndGreyOut) {
  // Three reaches the first stage of task 1, whose targets are 3 and 5.
  module_->Events().LogEventWithValue(EventType::TestType, 3);
  module_->Achievements().ShowWindow();
  ASSERT_TRUE(views_.achievements->IsOpen());
  const auto& rows = views_.achievements->Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(views_.achievements->FirstReady(), 0);
  EXPECT_TRUE(rows[0]->ClaimButton().Interactable());
  EXPECT_FALSE(rows[1]->ClaimButton().Interactable());
  EXPECT_EQ(rows[0]->ProgressLabel().GetText(), "3/3");
  rows[0]->ClaimButton().Press();
  EXPECT_EQ(Coins(), 10.0);
  EXPECT_FALSE(rows[0]->ClaimButton().Interactable()) << "stage 2 is not reached";
  // Claiming starts the next stage from zero, so the 3 already counted is not carried over.
  EXPECT_EQ(rows[0]->ProgressLabel().GetText(), "0/5");
}

TEST_F(QuestWindowsTest, ClaimingTheLastStageCountsTowardsTheCompletionAchievement) {
  // One stage with target 1 makes the first claim also the last one.
  achievements_.TasksData[0].Conditions = {{1}};
  achievements_.TasksData[0].Rewards = {{Currencies::COINS, 5}};
  QuestModule::Setup setup;
  setup.achievementsWindow = views_.achievements;
  Start(std::move(setup));
  module_->Events().LogEvent(EventType::TestType);
  module_->Achievements().ShowWindow();
  views_.achievements->Rows()[0]->ClaimButton().Press();
  EXPECT_EQ(views_.achievements->Rows()[0]->ClaimLabel().GetText(), "DONE");
  // The last claim logs a completion event, and task 2 counts it. Its target is 1, so its own row
  // becomes claimable without the window being opened again.
  EXPECT_EQ(saves_->GetData<AchievementsData>().Achievements[2].Value, 1);
  EXPECT_TRUE(views_.achievements->Rows()[1]->ClaimButton().Interactable());
}

TEST_F(QuestWindowsTest, DailyWindowShowsTheTimeLeftAndRedrawsOnANewDraw) {
  // The first tick makes the draw, so there are tasks and a refresh time to show.
  Tick();
  module_->Daily().ShowWindow();
  ASSERT_TRUE(views_.daily->IsOpen());
  engine_.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(views_.daily->timer->GetText(), "NEW MISSIONS IN 01:00:00");
  // 3600 - 61 = 3539 seconds, which is 58 minutes and 59 seconds.
  now_ += 61;
  engine_.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(views_.daily->timer->GetText(), "NEW MISSIONS IN 00:58:59");

  const auto ids = Daily().ActiveQuests.Keys();
  // Ten is above each daily target in the fixture (5, 2 and 4), so it completes whichever two were
  // drawn. The write goes past the event path, so the window is shown again to pick it up.
  for (std::int32_t id : ids) Daily().ActiveQuests.At(id).Progress = 10;
  module_->Daily().ShowWindow();
  for (const auto& row : views_.daily->Rows()) {
    // Row slots can be empty, hence the check.
    if (row) row->ClaimButton().Press();
  }
  EXPECT_GT(Coins(), 0.0);
  ASSERT_TRUE(views_.daily->extraRow->ClaimButton().Interactable()) << "all done";
  views_.daily->extraRow->ClaimButton().Press();
  EXPECT_TRUE(Daily().GettingExtraReward);

  // Now 3661 seconds after the draw, past the 3600 second interval, so the next tick draws again
  // while the window is open.
  now_ += 3600;
  Tick();
  EXPECT_EQ(views_.daily->extraRow->ClaimLabel().GetText(), "CLAIM") << "redrawn for the new day";
  EXPECT_FALSE(views_.daily->extraRow->ClaimButton().Interactable());
}

TEST_F(QuestWindowsTest, BannersSlideInStayAndLeaveOneAfterAnother) {
  QuestModule::Setup setup;
  setup.notification = views_.notification;
  Start(std::move(setup));
  Tick();
  Daily().ActiveQuests.Set(10, QuestData{});  // TestType, target 5
  // One event crosses two targets: 3 for the first stage of achievement 1 and 5 for daily task 10.
  // Both banners are queued, the achievement first, and each text shows its own target.
  module_->Events().LogEventWithValue(EventType::TestType, 5);
  QuestNotificationView& banner = *views_.notification;
  const auto& body =
      *banner.GetTransform().Find("Body")->Object().Attached<engine::ui::UiTransform>();
  ASSERT_TRUE(banner.Object().ActiveSelf());
  // The banner lets touches through to what lies beneath it.
  EXPECT_FALSE(banner.Object().Attached<engine::ui::UiGroup>()->BlocksRaycasts());
  EXPECT_EQ(banner.header->GetText(), "ACHIEVEMENT UNLOCKED");
  EXPECT_EQ(banner.description->GetText(), "Do it 3 times");
  EXPECT_GT(body.AnchoredPosition().y, 200.0f) << "starts above its place";
  engine_.RunFor(ui_kit::kBannerSlideSeconds * 0.5f);
  EXPECT_GT(body.AnchoredPosition().y, 1.0f);
  EXPECT_LT(body.AnchoredPosition().y, 219.0f);
  engine_.RunFor(QuestNotificationView::kStaySeconds * 0.5f);
  EXPECT_FLOAT_EQ(body.AnchoredPosition().y, 0.0f) << "stays in place";
  EXPECT_FLOAT_EQ(Alpha(banner), 1.0f);
  // The first banner is already partway through, so this wait ends inside the second one.
  engine_.RunFor(QuestNotificationView::kAppearSeconds);
  ASSERT_TRUE(module_->Notifications().IsPlaying());
  EXPECT_EQ(banner.header->GetText(), "MISSION UNLOCKED");
  EXPECT_EQ(banner.description->GetText(), "Do it 5 times");
  engine_.RunFor(QuestNotificationView::kAppearSeconds + 0.1f);
  EXPECT_FALSE(module_->Notifications().IsPlaying());
  EXPECT_FALSE(banner.Object().ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(banner), 0.0f);
}

}  // namespace
}  // namespace quests_test
