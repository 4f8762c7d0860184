/*
 * Tests the quest rules without windows: counting progress, announcing, claiming, drawing daily
 * tasks and saving. Most cases call Start, log events through the module and then compare saved
 * records, coins and recorded banners. Start by itself draws no daily tasks; the first Tick does,
 * and later ticks replace the draw once its refresh time is reached. Where a case needs a given
 * daily task it sets it after the tick, because the draw may have left it out.
 */
#include <set>

#include <gtest/gtest.h>

#include "game/persistence/dictionary/dictionary_json.h"
#include "tests/game/common/quests/quest_fixture.h"

namespace quests_test {
namespace {

TEST_F(QuestTest, DailyProgressAnnouncesOnceWhenCrossingTheTarget) {
  Start();
  Tick();                                     // the first draw
  Daily().ActiveQuests.Set(10, QuestData{});  // make sure the target-5 task is active
  module_->Events().LogEventWithValue(EventType::TestType, 3);
  // Three also reaches the first achievement stage, so a banner may already be recorded; only a
  // daily one would be wrong here.
  EXPECT_TRUE(banner_.shown.empty() || banner_.shown.back().type != NotificationType::DailyQuest);
  module_->Events().LogEventWithValue(EventType::TestType, 2);
  // Progress goes 3, 5, 7. The announcement belongs to the step that reaches 5, and the step to 7
  // is already past it.
  module_->Events().LogEventWithValue(EventType::TestType, 2);
  int daily = 0;
  for (const auto& s : banner_.shown) daily += s.type == NotificationType::DailyQuest ? 1 : 0;
  EXPECT_EQ(daily, 1);
  EXPECT_EQ(Daily().ActiveQuests[10].Progress, 7);
}

TEST_F(QuestTest, RewriteReplacesTheProgress) {
  // Edited before Start, which is what hands the configuration to the module.
  daily_.Categories[0].Items[0].Task.Trigger.Rewrite = true;
  Start();
  Tick();
  Daily().ActiveQuests.Set(10, QuestData{});
  module_->Events().LogEventWithValue(EventType::TestType, 7);
  module_->Events().LogEventWithValue(EventType::TestType, 2);
  // Adding would give 9; with Rewrite the last value stands, even though it is lower than the one
  // before.
  EXPECT_EQ(Daily().ActiveQuests[10].Progress, 2);
}

TEST_F(QuestTest, AchievementStagesClaimInTurnAndTheLastLogsCompletion) {
  Start();
  auto& events = module_->Events();
  const TaskData& task = achievements_.TasksData[0];
  events.LogEvent(EventType::TestType);
  module_->ClaimAchievement().Execute(task);
  EXPECT_EQ(Coins(), 0.0) << "not reached: nothing paid";
  // 1 + 2 reaches the first target of 3, and the stage in the banner counts from zero.
  events.LogEventWithValue(EventType::TestType, 2);
  ASSERT_EQ(banner_.shown.size(), 1u);
  EXPECT_EQ(banner_.shown[0].stage, 0);
  module_->ClaimAchievement().Execute(task);
  const auto& saved = saves_->GetData<AchievementsData>().Achievements;
  // A claim sets the counter back to zero and moves to the next stage, so the repeated claim below
  // finds 0 of 5 and pays nothing.
  EXPECT_EQ(saved[1].Value, 0);
  EXPECT_EQ(saved[1].Stage, 1);
  EXPECT_EQ(Coins(), 10.0);
  module_->ClaimAchievement().Execute(task);
  EXPECT_EQ(Coins(), 10.0) << "claimed once";

  events.LogEventWithValue(EventType::TestType, 5);
  EXPECT_EQ(banner_.shown.size(), 1u) << "announced once per run, even for a later stage";
  module_->ClaimAchievement().Execute(task);
  EXPECT_EQ(saved[1].Stage, 2);
  // The second stage pays 20 on top of the first 10.
  EXPECT_EQ(Coins(), 30.0);
  // The stage is now 2, beyond the last index of 1, so no amount of progress can pay again.
  events.LogEventWithValue(EventType::TestType, 50);
  module_->ClaimAchievement().Execute(task);
  EXPECT_EQ(Coins(), 30.0) << "past the last stage nothing is paid";

  EXPECT_THROW(module_->ClaimAchievement().Execute(achievements_.TasksData[1]),
               std::invalid_argument);
}

TEST_F(QuestTest, EventsWithoutAnAchievementAndParameters) {
  achievements_.TasksData = {Task(1, EventType::TestType, {2})};
  achievements_.TasksData[0].Trigger.Parameters = {4, 9};
  Start();
  // Caught by hand because the message itself is checked, including the event name in it.
  try {
    module_->Events().LogEvent(EventType::TestType1);
    FAIL() << "expected a throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not found achievement data from trigger : TestType1");
  }
  module_->Events().LogEventWithParameter(EventType::TestType, 5);
  // A parameter outside the list is ignored completely: not even an empty record is created.
  EXPECT_FALSE(saves_->GetData<AchievementsData>().Achievements.ContainsKey(1));
  module_->Events().LogEventWithParameter(EventType::TestType, 9);
  // Being one of the listed parameters is enough, and the event counts as one.
  EXPECT_EQ(saves_->GetData<AchievementsData>().Achievements[1].Value, 1);
}

TEST_F(QuestTest, ExtraRewardRotatesAndPaysOncePerDraw) {
  Start();
  Tick();
  // Index 2 is the last of three rewards, so the claim pays 300 and the step wraps to 0.
  Daily().ExtraRewardStep = 2;
  module_->ClaimExtra().Execute(daily_.ExtraReward[2]);
  EXPECT_EQ(Daily().ExtraRewardStep, 0);
  EXPECT_TRUE(Daily().GettingExtraReward);
  // The flag set by the first claim blocks this one until the next draw, so the total stays at
  // 300.
  module_->ClaimExtra().Execute(daily_.ExtraReward[0]);
  EXPECT_EQ(Coins(), 300.0);
  Daily().ExtraRewardStep = 17;  // from a configuration with more rewards
  // A step beyond the list falls back to the first reward, 100. Wrapping by remainder would give
  // 17 % 3 = 2 and so 300.
  EXPECT_EQ(module_->Daily().WindowData().ExtraReward.Amount, 100);
}

TEST_F(QuestTest, WeightedDrawGivesDistinctTasksAndFavoursTheHeavyOne) {
  CategoryData heavy;
  heavy.Size = 3;
  heavy.Items = {{1, Task(20, EventType::TestType, {1})},
                 {1, Task(21, EventType::TestType, {1})},
                 {100, Task(22, EventType::TestType, {1})}};
  daily_.Categories = {heavy};
  std::mt19937 random(3);
  DailyTaskDataProvider provider(daily_, random);
  for (int i = 0; i < 20; ++i) {
    const std::vector<std::int32_t> drawn = provider.GetTasks({}).Keys();
    // Drawing three from three must give the whole set each time, so a drawn task cannot be drawn
    // again within the same draw.
    EXPECT_EQ(std::set<std::int32_t>(drawn.begin(), drawn.end()),
              (std::set<std::int32_t>{20, 21, 22}));
  }
  // The provider sees later edits to the configuration, so the size can change without building a
  // new one.
  daily_.Categories[0].Size = 1;
  int heavyFirst = 0;
  for (int i = 0; i < 200; ++i) heavyFirst += provider.GetTasks({}).Keys()[0] == 22 ? 1 : 0;
  // The heavy task holds 100 of 102 weight units, about 98 %, so roughly 196 of 200 draws are
  // expected and 180 leaves room for chance.
  EXPECT_GT(heavyFirst, 180);

  // Four distinct tasks cannot come from three, so the draw throws and does not return a shorter
  // list.
  daily_.Categories[0].Size = 4;
  try {
    provider.GetTasks({});
    FAIL() << "expected a throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not enough tasks in the category");
  }
}

TEST_F(QuestTest, TheSameSeedDrawsTheSameSet) {
  // Two generators with the same seed, one for each provider, so neither draw advances the other's
  // sequence.
  std::mt19937 a(11), b(11);
  EXPECT_EQ(DailyTaskDataProvider(daily_, a).GetTasks({}).Keys(),
            DailyTaskDataProvider(daily_, b).GetTasks({}).Keys());
}

TEST_F(QuestTest, TheDrawIsReplacedAtTheIntervalAcrossARestart) {
  Start();
  EXPECT_EQ(Daily().RefreshTime, 0);
  Tick();
  const auto first = Daily().ActiveQuests.Keys();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(Daily().RefreshTime, now_ + 3600);
  // Marks the old draw, so that keeping it and replacing it can be told apart below.
  Daily().ActiveQuests.At(first[0]).Progress = 1;
  const QuestDictionary before = Daily().ActiveQuests;
  Daily().GettingExtraReward = true;
  // The next Start reads the files again, so changes that were not saved would be lost.
  saves_->Save();

  // One second short of the refresh time, which was saved with the draw and so survives the
  // restart.
  now_ += 3599;
  Start();
  Tick();
  EXPECT_EQ(Daily().ActiveQuests, before) << "kept until the interval has passed";
  // The time now equals the refresh time, and that is already enough. The old draw moves to the
  // archive with its progress, the extra reward opens again and the next interval counts from now.
  now_ += 1;
  Tick();
  EXPECT_EQ(Daily().ArchiveQuests, before);
  EXPECT_FALSE(Daily().GettingExtraReward);
  EXPECT_EQ(Daily().RefreshTime, now_ + 3600);
  for (const auto& [id, quest] : Daily().ActiveQuests) EXPECT_EQ(quest.Progress, 0) << id;
}

TEST_F(QuestTest, ADailyRewardIsClaimedOnceAndOnlyWhenReached) {
  Start();
  Tick();
  Daily().ActiveQuests.Set(11, QuestData{});
  const TaskData& task = daily_.Categories[0].Items[1].Task;  // target 2, 10 coins
  module_->ClaimDaily().Execute(task);
  EXPECT_EQ(Coins(), 0.0);
  module_->Events().LogEventWithValue(EventType::TestType1, 2);
  // The first claim pays 10 coins and marks the record; the second finds the mark and pays
  // nothing.
  module_->ClaimDaily().Execute(task);
  module_->ClaimDaily().Execute(task);
  EXPECT_EQ(Coins(), 10.0);
  EXPECT_TRUE(Daily().ActiveQuests[11].GettingReward);
}

TEST_F(QuestTest, RecordsSaveByteForByte) {
  Start();
  // No tick in this case: a draw would add random tasks and a clock-based refresh time to the
  // expected text.
  module_->Events().LogEventWithValue(EventType::TestType, 2);
  Daily().ActiveQuests.Clear();
  Daily().ActiveQuests.Set(10, QuestData{4, true});
  Daily().RefreshTime = 1700003600;
  Daily().ExtraRewardStep = 1;
  saves_->Save();
  // The dictionary tags are built by the same helper that saving relies on, while the rest of the
  // text is spelled out.
  const std::string achievementsTag = game::persistence::DictionaryTypeTag(
      game::persistence::kInt32TypeName, "VastrelCommon.Quests.AchievementData, VastrelCommon");
  const std::string questsTag = game::persistence::DictionaryTypeTag(
      game::persistence::kInt32TypeName, "VastrelCommon.Quests.QuestData, VastrelCommon");
  // The comparison fixes the field order, the two-space indent, the type entry at the head of each
  // object and the lack of a final newline. Renaming or reordering a saved field breaks it.
  EXPECT_EQ(folder_.Read("AchievementsData.sav"),
            "{\n"
            "  \"$type\": \"VastrelCommon.Quests.AchievementsData, VastrelCommon\",\n"
            "  \"Achievements\": {\n"
            "    \"$type\": \"" +
                achievementsTag +
                "\",\n"
                "    \"1\": {\n"
                "      \"$type\": \"VastrelCommon.Quests.AchievementData, VastrelCommon\",\n"
                "      \"Value\": 2,\n"
                "      \"OldValue\": 0,\n"
                "      \"Stage\": 0\n"
                "    }\n"
                "  }\n"
                "}");
  // A dictionary without entries is still written with its type entry, as the archive shows.
  EXPECT_EQ(folder_.Read("DailyQuestData.sav"),
            "{\n"
            "  \"$type\": \"VastrelCommon.Quests.DailyQuestData, VastrelCommon\",\n"
            "  \"GettingExtraReward\": false,\n"
            "  \"RefreshTime\": 1700003600,\n"
            "  \"ActiveQuests\": {\n"
            "    \"$type\": \"" +
                questsTag +
                "\",\n"
                "    \"10\": {\n"
                "      \"$type\": \"VastrelCommon.Quests.QuestData, VastrelCommon\",\n"
                "      \"Progress\": 4,\n"
                "      \"GettingReward\": true\n"
                "    }\n"
                "  },\n"
                "  \"ArchiveQuests\": {\n"
                "    \"$type\": \"" +
                questsTag +
                "\"\n"
                "  },\n"
                "  \"ExtraRewardStep\": 1\n"
                "}");
}

TEST_F(QuestTest, BadFilesGiveFirstRunValues) {
  // Written before Start, which loads them. The key is not a number here; in the second file the
  // time is text and a quest is a bare number.
  folder_.Write("AchievementsData.sav", R"({"Achievements": {"x": {"Value": 1}}})");
  folder_.Write("DailyQuestData.sav", R"({"RefreshTime": "soon", "ActiveQuests": {"1": 3}})");
  Start();
  EXPECT_EQ(saves_->GetData<AchievementsData>().Achievements.Count(), 0u);
  EXPECT_EQ(Daily().RefreshTime, 0);
  EXPECT_EQ(Daily().ActiveQuests.Count(), 0u);
  // The refresh time fell back to 0, which has long passed, so the first tick draws.
  Tick();
  EXPECT_EQ(Daily().ActiveQuests.Count(), 2u) << "the game goes on with a fresh draw";
}

}  // namespace
}  // namespace quests_test
