#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/traffic/car_accident_storage.h"
#include "tests/game/vehicles/scene_fixture.h"

namespace game::vehicles {
namespace {

// Wrecks handed over by the watcher, posted to the main thread as the traffic does, with the
// game time at which each arrived there.
class AccidentStorageTest : public testing::SceneTest {
 protected:
  AccidentStorageTest() : storage_(10.0f, source_.Token()) {
    storage_.SetCarRemoveEvent([this, context = engine::async::Scheduler::Current().Context()](
                                   const engine::Ref<CarView>& car) {
      context.Post([this, car] { removed_.push_back({car.Get(), engine_.GetClock().Time()}); });
    });
  }

  CarView& Car(const char* name) { return Create(name).AddComponent<CarView>(); }

  // Frames of 0.02 s; after each, the watcher has handed over what fell due.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
      engine_.RunFrame(0.02f);
      storage_.WaitUntilIdle();
    }
  }

  struct Removed {
    CarView* car;
    float time;
  };
  engine::async::CancellationSource source_;
  CarAccidentStorage storage_;
  std::vector<Removed> removed_;
};

TEST_F(AccidentStorageTest, EachWreckIsHandedOverItsIdleTimeAfterItsOwnCrash) {
  CarView& first = Car("first");
  CarView& second = Car("second");
  const float start = engine_.GetClock().Time();
  storage_.Push(first);
  EXPECT_TRUE(storage_.WatcherRunning());
  Run(3.0f);
  storage_.Push(second);
  Run(9.9f);
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_EQ(removed_[0].car, &first);
  EXPECT_NEAR(removed_[0].time - start, 10.0f, 0.05f);
  Run(3.2f);
  ASSERT_EQ(removed_.size(), 2u);
  EXPECT_EQ(removed_[1].car, &second);
  EXPECT_NEAR(removed_[1].time - start, 13.0f, 0.05f);
  EXPECT_EQ(storage_.WaitingCount(), 0u);
  EXPECT_FALSE(storage_.WatcherRunning()) << "the watcher ends when no wreck is left";

  storage_.Push(first);
  EXPECT_TRUE(storage_.WatcherRunning()) << "the next push starts a new watcher";
  Run(10.1f);
  EXPECT_EQ(removed_.size(), 3u);
}

TEST_F(AccidentStorageTest, ASecondPushRestartsTheWait) {
  CarView& car = Car("car");
  const float start = engine_.GetClock().Time();
  storage_.Push(car);
  Run(6.0f);
  storage_.Push(car);
  EXPECT_EQ(storage_.WaitingCount(), 1u);
  Run(9.9f);
  EXPECT_TRUE(removed_.empty()) << "the first timer no longer counts";
  Run(0.2f);
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_NEAR(removed_[0].time - start, 16.0f, 0.05f);
}

TEST_F(AccidentStorageTest, CancellationEndsTheWatcherAndDisposeDropsTheHandler) {
  storage_.Push(Car("a"));
  storage_.Push(Car("b"));
  source_.Cancel();
  storage_.WaitUntilIdle();
  EXPECT_FALSE(storage_.WatcherRunning());
  Run(11.0f);
  EXPECT_TRUE(removed_.empty()) << "a cancelled watcher hands nothing over";

  storage_.Dispose();
  storage_.Push(Car("after"));
  EXPECT_FALSE(storage_.WatcherRunning());
  storage_.Dispose();
}

// A slow watcher must not make the removal's frame depend on the threads' timing: the frame
// whose timer ends waits for the hand-over, so the removal lands on the next frame.
TEST_F(AccidentStorageTest, ASlowWatcherStillHandsOverOnTheNextFrame) {
  CarAccidentStorage slow(0.1f, {});
  std::vector<int> landedOnFrame;
  int frame = 0;
  slow.SetCarRemoveEvent(
      [&, context = engine::async::Scheduler::Current().Context()](const engine::Ref<CarView>&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        context.Post([&] { landedOnFrame.push_back(frame); });
      });
  for (int round = 0; round < 3; ++round) {
    slow.Push(Car("car"));
    const int pushed = frame;
    for (int i = 0; i < 12; ++i, ++frame) engine_.RunFrame(0.02f);
    ASSERT_EQ(landedOnFrame.size(), static_cast<std::size_t>(round + 1));
    // The timer ends in the 5th frame after the push (0.1 s of 0.02 s frames), or the 6th by
    // rounding; the hand-over runs in the frame after that.
    EXPECT_GE(landedOnFrame.back() - pushed, 5);
    EXPECT_LE(landedOnFrame.back() - pushed, 6) << "round " << round;
  }
  slow.Dispose();
}

// Many pushes racing the watcher's passes (for the thread sanitizer).
TEST_F(AccidentStorageTest, PushesDuringPassesLoseNoWreck) {
  CarAccidentStorage quick(0.02f, {});
  std::vector<CarView*> handed;
  std::mutex mutex;
  quick.SetCarRemoveEvent([&](const engine::Ref<CarView>& car) {
    const std::lock_guard lock(mutex);
    handed.push_back(car.Get());
  });
  std::vector<CarView*> cars;
  for (int i = 0; i < 40; ++i) cars.push_back(&Car("car"));
  for (int frame = 0; frame < 60; ++frame) {
    if (frame < 40) quick.Push(*cars[static_cast<std::size_t>(frame)]);
    engine_.RunFrame(0.02f);
  }
  quick.WaitUntilIdle();
  const std::lock_guard lock(mutex);
  EXPECT_EQ(handed.size(), 40u);
}

}  // namespace
}  // namespace game::vehicles
