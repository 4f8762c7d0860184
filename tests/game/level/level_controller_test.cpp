/*
 * Tests how LevelController takes a day from start to end, using a generator, an order loop and a
 * screen that write their calls into one shared trace, so the order across all three can be
 * compared as a single list. Starting a day initializes the center, generates a configuration and
 * runs its orders, then waits on a CompletionSource held by the test. Settling that source with a
 * result leads to completion and the level end, with an exception to a logged error.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "game/level/game_observer.h"
#include "game/level/level_controller.h"

namespace {

using engine::async::CompletionSource;
using engine::async::Task;
using game::level::DriveData;
using game::level::LevelConfig;
using Trace = std::vector<std::string>;

class Generator final : public game::level::ILevelGenerator<LevelConfig> {
 public:
  explicit Generator(Trace& trace) : trace_(trace) {}
  std::shared_ptr<LevelConfig> GenerateGame() override {
    // Recorded before the throw, so a failed generation still shows in the trace.
    trace_.push_back("generate");
    if (fails) throw game::level::LevelGenerationError(game::level::kAllLevelsExcluded);
    auto config = std::make_shared<LevelConfig>();
    config->driveDay = {{{1, 2}, {3, 4}, 20}, {{3, 4}, {5, 6}, 30}};
    return config;
  }
  void Complete() override { trace_.push_back("complete"); }
  Task<> LoadNext() override {
    trace_.push_back("load next");
    return engine::async::CompletedTask();
  }
  bool fails = false;

 private:
  Trace& trace_;
};

// The order loop: the day runs until the test ends it.
class Center final : public game::level::IPlayerCenter {
 public:
  explicit Center(Trace& trace) : trace_(trace) {}
  void Initialize() override { trace_.push_back("initialize"); }
  Task<> RunCenter(std::vector<DriveData> day) override {
    trace_.push_back("run " + std::to_string(day.size()) + " orders");
    // Each run gets a source of its own, so days.size() counts the runs and days.back() is the
    // latest.
    days.emplace_back();
    return days.back().GetTask();
  }
  std::vector<CompletionSource<>> days;

 private:
  Trace& trace_;
};

class Screen final : public game::level::IObserver {
 public:
  explicit Screen(Trace& trace) : trace_(trace) {}
  void InitializeObserver() override {}
  void LevelEnd() override { trace_.push_back("level end"); }

 private:
  Trace& trace_;
};

class LevelControllerTest : public ::testing::Test {
 protected:
  LevelControllerTest() { observer.RegisterObserver(screen); }
  // A day still running when the test ends is cancelled, so that its flow ends too.
  ~LevelControllerTest() override {
    // The Try form is used because a test may already have settled some of these days.
    for (auto& day : center.days) day.TrySetCanceled();
  }

  engine::Engine engine;
  // The trace comes before the objects that keep a reference to it, and the controller after
  // everything it is given, so nothing is used before it is built or after it is gone.
  Trace trace;
  Generator generator{trace};
  Center center{trace};
  game::level::GameObserver observer;
  Screen screen{trace};
  game::level::LevelController controller{center, generator, observer};
};

TEST_F(LevelControllerTest, ADayRunsItsOrdersThenCompletesAndAnnouncesTheEnd) {
  engine::log::Capture log;
  controller.Initialize();  // the container's initialise hook: the first day starts
  EXPECT_EQ(trace, (Trace{"initialize", "generate", "run 2 orders"}));
  EXPECT_FALSE(log.Contains("End game in level controller"));
  // No engine frame is run after this, so the rest of the day's flow must finish inside the call.
  center.days.back().TrySetResult();
  EXPECT_EQ(trace, (Trace{"initialize", "generate", "run 2 orders", "complete", "level end"}));
  EXPECT_TRUE(log.Contains(engine::log::Level::Info, "End game in level controller"));
}

TEST_F(LevelControllerTest, AFailedDayNeitherCompletesNorEnds) {
  engine::log::Capture log;
  controller.StartLevel();
  center.days.back().TrySetException(std::make_exception_ptr(std::runtime_error("no route")));
  generator.fails = true;
  // The failed day no longer counts as running, so this start is accepted. It then fails in the
  // generator, which is why the trace ends at "generate" with no second run.
  controller.StartLevel();
  EXPECT_EQ(trace, (Trace{"initialize", "generate", "run 2 orders", "initialize", "generate"}));
  EXPECT_FALSE(log.Contains("End game in level controller"));
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "no route"));
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, game::level::kAllLevelsExcluded));
}

TEST_F(LevelControllerTest, OnlyOneDayRunsAtATime) {
  engine::log::Capture log;
  controller.StartLevel();
  controller.StartLevel();
  // The second start was refused before it reached RunCenter, leaving a single source.
  EXPECT_EQ(center.days.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "while a day is running"));
  center.days.back().TrySetResult();
  controller.StartLevel();  // the next day
  EXPECT_EQ(center.days.size(), 2u);
}

TEST_F(LevelControllerTest, LoadNextAdvancesWithoutStartingADay) {
  controller.LoadNext();
  EXPECT_EQ(trace, (Trace{"load next"}));
  EXPECT_TRUE(center.days.empty());
}

}  // namespace
