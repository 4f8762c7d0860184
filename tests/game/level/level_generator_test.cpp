/*
 * Tests which configuration the generator hands out for a day: the listed ones in order, then
 * random picks that avoid the last one played. The fixture shares one container, progress record,
 * clock and seeded random among the generators it makes, so a test arranges progress through the
 * decorator and reads the outcome there. A normal day runs GenerateGame, Complete and LoadNext in
 * that order. A random pick raises a replay flag that Complete lowers, so an interrupted day can
 * be told from a finished one. The closing tests cover the observers told of a day's end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/level/day_end.h"
#include "game/level/game_observer.h"
#include "game/level/level_generator.h"
#include "game/persistence/progress/level_progress_data.h"
#include "game/persistence/progress/progress_decorators.h"
#include "game/persistence/save/data_container.h"

namespace {

using game::level::LevelConfig;
using game::level::LevelContainer;
using game::level::LevelGenerationError;
using game::level::LevelGenerator;
using game::persistence::LevelProgressData;
using game::persistence::LevelProgressDataDecorator;

std::shared_ptr<LevelConfig> Config(const std::string& id) {
  auto config = std::make_shared<LevelConfig>();
  config->levelId = id;
  config->driveDay.push_back({{0, 0}, {1, 1}, 10});
  return config;
}

// Three listed configurations A, B, C and the progress record behind its decorator.
class LevelGeneratorTest : public ::testing::Test {
 protected:
  LevelGeneratorTest() {
    container->levels = {a, b, c};
    // Kept out of levels, so a day that returns this configuration can only have taken it from the
    // debugLevel slot.
    container->debugLevel = debug;
  }

  LevelGenerator MakeGenerator() { return LevelGenerator(container, progress, clock, random); }
  // One day as the level flow runs it: generate, play, complete, move on.
  std::string PlayDay(LevelGenerator& generator) {
    const std::string id = generator.GenerateGame()->levelId;
    generator.Complete();
    // The task is dropped, not awaited; callers count on the level number having moved on by the
    // time this returns.
    generator.LoadNext().Forget();
    return id;
  }

  std::shared_ptr<LevelConfig> a = Config("A"), b = Config("B"), c = Config("C"),
                               debug = Config("debug");
  std::shared_ptr<LevelContainer> container = std::make_shared<LevelContainer>();
  // Must stay above progress: members are built in declaration order, and the decorator takes this
  // record in its initialiser.
  LevelProgressData record;
  LevelProgressDataDecorator progress{record};
  engine::Clock clock;
  engine::Random random{7};
};

TEST_F(LevelGeneratorTest, ListedDaysPlayInOrderThenRandomAvoidsTheLastPlayed) {
  LevelGenerator generator = MakeGenerator();
  for (const char* expected : {"A", "B", "C"}) {
    EXPECT_EQ(generator.GenerateGame()->levelId, expected);
    // The level number alone identifies an ordered day, so no replay flag is raised for it.
    EXPECT_FALSE(progress.LoadLastLevel());
    generator.Complete();
    generator.LoadNext().Forget();
  }
  ASSERT_EQ(progress.Level(), 3);
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) {
    // Overwrites the id stored by the previous pick, so that every round excludes C. Over 200
    // rounds both A and B have to turn up, and C never.
    progress.SaveLevelId("C");
    const auto config = generator.GenerateGame();
    picked.insert(config->levelId);
    EXPECT_TRUE(progress.LoadLastLevel());
    EXPECT_EQ(progress.LevelId(), config->levelId);
    generator.Complete();
    // If the flag stayed up, the next GenerateGame would replay the saved C instead of drawing.
    EXPECT_FALSE(progress.LoadLastLevel());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"A", "B"}));
}

// The inner block plays the closed session and writes the saves. The second half reads them back
// and expects the same id under three other seeds, which a fresh draw would not be sure to give.
TEST_F(LevelGeneratorTest, UnfinishedRandomDayIsReplayedAfterARestart) {
  const auto folder =
      std::filesystem::temp_directory_path() /
      ("nf_replay_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(folder);
  std::string pickedId;
  {
    game::persistence::DataContainer saves(folder);
    auto saved = std::make_shared<LevelProgressData>();
    saves.RegisterSaveable(saved);
    // Level 3 lies past the three listed days, so the pick is random, and C as the last played
    // leaves A or B.
    saved->SaveLevelNumber(3);
    saved->SaveLevelId("C");
    LevelGenerator generator(container, *saved, clock, random);
    pickedId = generator.GenerateGame()->levelId;  // the day starts and the game is closed
    saves.Save();
  }
  game::persistence::DataContainer saves(folder);
  auto saved = std::make_shared<LevelProgressData>();
  // Registering is what fills the fresh record from the folder: the flag is read right after it
  // with no load call.
  saves.RegisterSaveable(saved);
  ASSERT_TRUE(saved->LoadLastLevel());
  saved->IncreaseAttempts();
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    engine::Random other(seed);
    LevelGenerator generator(container, *saved, clock, other);
    EXPECT_EQ(generator.GenerateGame()->levelId, pickedId);
    EXPECT_EQ(saved->CurrentLevelAttempts(), 0);
  }
  std::filesystem::remove_all(folder);
}

// C is the only candidate left, so the rule against repeating the last day gives way instead of
// leaving nothing to pick.
TEST_F(LevelGeneratorTest, OnlyRemainingConfigurationIsPickedEvenIfPlayedLast) {
  container->excludeFromRandom = {a, b};
  progress.SaveLevelNumber(3);
  progress.SaveLevelId("C");
  LevelGenerator generator = MakeGenerator();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(generator.GenerateGame(), c);
    generator.Complete();
  }
}

// Exclusions apply to random picks only: three ordered days play normally, and the fourth
// GenerateGame throws.
TEST_F(LevelGeneratorTest, ExcludingEveryConfigurationFailsInTheRandomPhase) {
  container->excludeFromRandom = {c, a, b};
  LevelGenerator generator = MakeGenerator();
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(PlayDay(generator));  // the ordered phase
  try {
    generator.GenerateGame();
    FAIL() << "picked a day though every one is excluded";
  } catch (const LevelGenerationError& e) {
    EXPECT_STREQ(e.what(), "Excluded level configs contains all defined levels");
  }
  EXPECT_EQ(generator.ActiveConfig(), nullptr);

  container->levels.clear();
  container->excludeFromRandom.clear();
  EXPECT_THROW(generator.GenerateGame(), LevelGenerationError);
}

// The saved id, the raised flag and the attempt count must survive Complete untouched, while the
// level number goes up once a day and notifies its subscriber each time.
TEST_F(LevelGeneratorTest, DebugLevelEveryDayLeavesProgressAloneButLevelAdvances) {
  container->loadDebugLevel = true;
  progress.SaveLevelId("B");
  progress.SaveLoadLastLevel(true);
  progress.IncreaseAttempts();
  int notified = 0;
  progress.SubscribeLevelUpdate([&] { ++notified; });
  LevelGenerator generator = MakeGenerator();
  for (int day = 0; day < 5; ++day) {
    EXPECT_EQ(generator.GenerateGame(), debug);
    generator.Complete();
    EXPECT_TRUE(generator.LoadNext().IsCompleted());
  }
  EXPECT_EQ(progress.LevelId(), "B");
  EXPECT_TRUE(progress.LoadLastLevel());
  EXPECT_EQ(progress.CurrentLevelAttempts(), 1);
  EXPECT_EQ(progress.Level(), 5);
  EXPECT_EQ(notified, 5);
}

TEST_F(LevelGeneratorTest, CompleteStoresTheDayInWholeSecondsHalvesToEven) {
  struct Case {
    float seconds;
    int stored;
  };
  for (const Case& t : {Case{2.5f, 2}, Case{3.5f, 4}, Case{0.25f, 0}, Case{61.75f, 62}}) {
    for (bool randomPhase : {false, true}) {
      SCOPED_TRACE(testing::Message() << t.seconds << (randomPhase ? " random" : " ordered"));
      progress.SaveLevelNumber(randomPhase ? 3 : 0);
      LevelGenerator generator = MakeGenerator();
      generator.GenerateGame();
      // Steps of 0.0625 are exact in binary, so the sum does not drift: 2.5 seconds take exactly
      // 40 frames and remain a true half, which rounds to 2.
      for (float run = 0.0f; run < t.seconds; run += 0.0625f) clock.BeginFrame(0.0625f);
      generator.Complete();
      EXPECT_EQ(progress.LevelTime(), t.stored);
    }
  }
}

// The raised flag asks for a replay, but the id matches nothing in the list, so a new day is drawn
// and its id replaces the stale one.
TEST_F(LevelGeneratorTest, SavedIdThatNamesNoConfigurationIsIgnored) {
  progress.SaveLevelNumber(4);
  progress.SaveLevelId("gone");
  progress.SaveLoadLastLevel(true);
  LevelGenerator generator = MakeGenerator();
  const auto config = generator.GenerateGame();
  EXPECT_NE(config, nullptr);
  EXPECT_EQ(progress.LevelId(), config->levelId);
}

// The level flow's end of a day: the generator completes before the observers hear of it.
class RecordingObserver : public game::level::IObserver {
 public:
  explicit RecordingObserver(const LevelProgressDataDecorator& progress) : progress_(progress) {}
  void InitializeObserver() override { ++initialized; }
  void LevelEnd() override {
    ++ended;
    replayFlagAtEnd = progress_.LoadLastLevel();
  }
  int initialized = 0;
  int ended = 0;
  // Starts true so that the check for false also fails when LevelEnd is never called.
  bool replayFlagAtEnd = true;

 private:
  const LevelProgressDataDecorator& progress_;
};

TEST_F(LevelGeneratorTest, EndDayCompletesTheDayBeforeAnnouncingIt) {
  engine::log::Capture log;
  // The random phase is needed: an ordered day raises no flag, and the order of completing and
  // announcing would not show.
  progress.SaveLevelNumber(3);
  LevelGenerator generator = MakeGenerator();
  game::level::GameObserver observer;
  RecordingObserver window(progress);
  observer.RegisterObserver(window);
  generator.GenerateGame();
  ASSERT_TRUE(progress.LoadLastLevel());
  game::level::EndDay(generator, observer);
  EXPECT_EQ(window.ended, 1);
  EXPECT_FALSE(window.replayFlagAtEnd);
  EXPECT_TRUE(log.Contains(engine::log::Level::Info, "End game in level controller"));
}

// Each registration initialises all observers registered so far, so first gets two init calls and
// second one. An observer must therefore bear being initialised again.
TEST(GameObserver, RegistrationTellsEveryObserverSoFarAndEndReachesThemInOrder) {
  game::level::GameObserver observer;
  observer.LevelEnd();  // nobody registered: nothing happens

  std::vector<std::string> calls;
  struct Named : game::level::IObserver {
    Named(std::string n, std::vector<std::string>& c) : name(std::move(n)), calls(c) {}
    void InitializeObserver() override { calls.push_back(name + ".init"); }
    void LevelEnd() override { calls.push_back(name + ".end"); }
    std::string name;
    std::vector<std::string>& calls;
  };
  Named first("first", calls), second("second", calls), stranger("stranger", calls);
  observer.RegisterObserver(first);
  observer.RegisterObserver(second);
  observer.DeleteObserver(stranger);
  observer.LevelEnd();
  EXPECT_EQ(calls, (std::vector<std::string>{"first.init", "first.init", "second.init", "first.end",
                                             "second.end"}));
  calls.clear();
  observer.DeleteObserver(first);
  observer.LevelEnd();
  EXPECT_EQ(calls, (std::vector<std::string>{"second.end"}));
}

}  // namespace
