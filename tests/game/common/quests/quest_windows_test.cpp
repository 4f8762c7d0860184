#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/elements.h"
#include "tests/game/common/quests/quest_fixture.h"

namespace quests_test {
namespace {

class QuestWindowsTest : public QuestTest {
 protected:
  QuestWindowsTest() {
    engine_.Scenes().RegisterScene("Test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Test");
    auto& canvas = engine::ui::CreateCanvas(*scene_, "Canvas", {1080.0f, 1920.0f}, 0.5f);
    views_ = BuildQuestViews(*canvas.Attached<engine::ui::UiTransform>());
    QuestModule::Setup setup;
    setup.achievementsWindow = views_.achievements;
    setup.dailyWindow = views_.daily;
    Start(std::move(setup));
  }

  engine::Scene* scene_ = nullptr;
  QuestViews views_;
};

TEST_F(QuestWindowsTest, AchievementRowsClaimWhenReadyAndGreyOut) {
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
  EXPECT_EQ(rows[0]->ProgressLabel().GetText(), "0/5");
}

TEST_F(QuestWindowsTest, ClaimingTheLastStageCountsTowardsTheCompletionAchievement) {
  achievements_.TasksData[0].Conditions = {{1}};
  achievements_.TasksData[0].Rewards = {{Currencies::COINS, 5}};
  QuestModule::Setup setup;
  setup.achievementsWindow = views_.achievements;
  Start(std::move(setup));
  module_->Events().LogEvent(EventType::TestType);
  module_->Achievements().ShowWindow();
  views_.achievements->Rows()[0]->ClaimButton().Press();
  EXPECT_EQ(views_.achievements->Rows()[0]->ClaimLabel().GetText(), "DONE");
  EXPECT_EQ(saves_->GetData<AchievementsData>().Achievements[2].Value, 1);
  EXPECT_TRUE(views_.achievements->Rows()[1]->ClaimButton().Interactable());
}

TEST_F(QuestWindowsTest, DailyWindowShowsTheTimeLeftAndRedrawsOnANewDraw) {
  Tick();
  module_->Daily().ShowWindow();
  ASSERT_TRUE(views_.daily->IsOpen());
  engine_.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(views_.daily->timer->GetText(), "NEW MISSIONS IN 01:00:00");
  now_ += 61;
  engine_.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(views_.daily->timer->GetText(), "NEW MISSIONS IN 00:58:59");

  const auto ids = Daily().ActiveQuests.Keys();
  for (std::int32_t id : ids) Daily().ActiveQuests.At(id).Progress = 10;
  module_->Daily().ShowWindow();
  for (const auto& row : views_.daily->Rows()) {
    if (row) row->ClaimButton().Press();
  }
  EXPECT_GT(Coins(), 0.0);
  ASSERT_TRUE(views_.daily->extraRow->ClaimButton().Interactable()) << "all done";
  views_.daily->extraRow->ClaimButton().Press();
  EXPECT_TRUE(Daily().GettingExtraReward);

  now_ += 3600;
  Tick();
  EXPECT_EQ(views_.daily->extraRow->ClaimLabel().GetText(), "CLAIM") << "redrawn for the new day";
  EXPECT_FALSE(views_.daily->extraRow->ClaimButton().Interactable());
}

TEST_F(QuestWindowsTest, BannersPlayOneAfterAnother) {
  QuestModule::Setup setup;
  setup.notification = views_.notification;
  Start(std::move(setup));
  Tick();
  Daily().ActiveQuests.Set(10, QuestData{});  // TestType, target 5
  module_->Events().LogEventWithValue(EventType::TestType, 5);
  ASSERT_TRUE(views_.notification->Object().ActiveSelf());
  EXPECT_EQ(views_.notification->header->GetText(), "ACHIEVEMENT UNLOCKED");
  EXPECT_EQ(views_.notification->description->GetText(), "Do it 3 times");
  engine_.RunFor(QuestNotificationView::kShowSeconds + 0.1f);
  ASSERT_TRUE(module_->Notifications().IsPlaying());
  EXPECT_EQ(views_.notification->header->GetText(), "MISSION UNLOCKED");
  EXPECT_EQ(views_.notification->description->GetText(), "Do it 5 times");
  engine_.RunFor(QuestNotificationView::kShowSeconds + 0.1f);
  EXPECT_FALSE(module_->Notifications().IsPlaying());
  EXPECT_FALSE(views_.notification->Object().ActiveSelf());
}

}  // namespace
}  // namespace quests_test
