/*
 * Runs the traffic controller against a fake spawner and a fake navigation centre, and checks how
 * the city is filled and how wrecked, stuck and fallen cars are replaced. The fixture places five
 * cars; a test adjusts the settings, calls Start and then moves time on with Run. Results are read
 * from the fake's lists and counters and from the centre's count of enrolled cars.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "fakes.h"
#include "game/vehicles/ai/car_ai_center_controller.h"
#include "game/vehicles/ai/car_ai_center_view.h"
#include "game/vehicles/traffic/car_accident_storage.h"
#include "game/vehicles/traffic/car_ai_traffic_controller.h"
#include "game/vehicles/traffic/car_ai_traffic_view.h"
#include "game/vehicles/traffic/car_spawner.h"
#include "tests/game/vehicles/scene_fixture.h"

namespace game::vehicles {
namespace {

using testing::FakeNavigationCenter;

// Makes plain cars while it has room for them.
class FakeSpawner : public ICarSpawner {
 public:
  explicit FakeSpawner(engine::Scene& scene) : scene_(&scene) {}
  // Counts the cars that may still be made; a refused call adds to attempts but leaves this alone.
  int room = 1000;
  int attempts = 0;
  std::vector<CarView*> spawned;
  std::vector<CarView*> destroyed;

  bool TrySpawnCar(CarView*& carView) override {
    ++attempts;
    carView = nullptr;
    if (room <= 0) return false;
    --room;
    carView = &scene_->CreateObject("spawned").AddComponent<CarView>();
    spawned.push_back(carView);
    return true;
  }
  void RemoveCar(CarView& carView) override {
    // The address is kept for comparison only, as the car behind it is destroyed on the next line.
    destroyed.push_back(&carView);
    scene_->Manager().Destroy(carView.Object());
  }

 private:
  engine::Scene* scene_;
};

class TrafficControllerTest : public testing::SceneTest {
 protected:
  // The default is what the tests get, so each begins with five placed cars.
  explicit TrafficControllerTest(int preloaded = 5) : spawner_(*scene_) {
    engine::SceneManager::Batch batch(engine_.Scenes());
    engine::SceneObject& object = Create("traffic");
    view_ = &object.AddComponent<CarAICenterView>();
    settings_ = &object.AddComponent<CarAITrafficView>();
    for (int i = 0; i < preloaded; ++i)
      Create("placed", &object.GetTransform()).AddComponent<CarView>();
  }

  // The controller takes the centre by reference, so the centre is built first, and it is also
  // initialised first.
  void Start() {
    center_ = std::make_unique<CarAICenterController>(*view_, navigation_);
    controller_ = std::make_unique<CarAITrafficController>(*settings_, *center_, spawner_);
    center_->Initialize();
    controller_->Initialize();
  }

  // Frames of 0.02 s with the per-frame hook the container would call; after each, the
  // watcher has handed over what fell due.
  void Run(float seconds) {
    // The small margin absorbs rounding in the summed steps: Run(0.1f) makes five frames and not a
    // sixth.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
      engine_.RunFrame(0.02f);
      controller_->Tick();
      // Waiting in every frame ties removals to simulated time instead of to how fast the watcher
      // happens to work.
      controller_->AccidentStorage().WaitUntilIdle();
    }
  }

  FakeNavigationCenter navigation_;
  FakeSpawner spawner_;
  CarAICenterView* view_ = nullptr;
  CarAITrafficView* settings_ = nullptr;
  std::unique_ptr<CarAICenterController> center_;
  std::unique_ptr<CarAITrafficController> controller_;
};

TEST_F(TrafficControllerTest, FillUpMakesTheMissingAttemptsOneCarPerFrame) {
  // 20 less 5 leaves 15 attempts; with one made at once, the other 14 take 14 frames, or 0.28 s.
  Start();
  EXPECT_EQ(spawner_.attempts, 1) << "the first car at once";
  engine_.RunFrame(0.02f);
  EXPECT_EQ(spawner_.attempts, 2);
  Run(1.0f);
  EXPECT_EQ(spawner_.attempts, 15) << "20 in the city, 5 placed";
  EXPECT_EQ(center_->EnrolledCount(), 20u) << "the placed five join after a second";
  EXPECT_FALSE(controller_->FillRunning());
  controller_->CheckCarTrafficSize();
  Run(1.0f);
  EXPECT_EQ(spawner_.attempts, 30) << "a new fill-up counts from the placed cars again";
}

TEST_F(TrafficControllerTest, WithoutRoomFailedAttemptsAreNotRetried) {
  // Four attempts succeed and eleven are refused, and the total is still 15: each missing car gets
  // one attempt.
  spawner_.room = 4;
  Start();
  EXPECT_EQ(spawner_.attempts, 1);
  Run(2.0f);
  EXPECT_EQ(spawner_.attempts, 15);
  EXPECT_EQ(spawner_.spawned.size(), 4u);
  spawner_.room = 100;
  Run(2.0f);
  EXPECT_EQ(spawner_.attempts, 15) << "the city is not made up later";
}

TEST_F(TrafficControllerTest, WrecksAreRemovedTheirIdleTimeAfterTheirOwnCrashAndReplaced) {
  Start();
  // Long enough for the fill-up to end and for the placed cars to join after their first second.
  Run(1.5f);
  CarView* first = spawner_.spawned[0];
  CarView* second = spawner_.spawned[1];
  const float start = engine_.GetClock().Time();
  first->CarCrashed();
  EXPECT_FALSE(first->IsEngineCarStarted());
  Run(3.0f);
  second->CarCrashed();
  std::vector<float> removedAt;
  center_->CarRemoveFromCenterEvent().Add(
      [&](CarView&) { removedAt.push_back(engine_.GetClock().Time() - start); });
  // Ends 14 s after the first crash, past both removals: the second car crashed at 3 s and is due
  // at 13 s. The two replacements bring the spawned cars from 15 to 17.
  Run(11.0f);
  ASSERT_EQ(removedAt.size(), 2u);
  EXPECT_NEAR(removedAt[0], 10.0f, 0.05f);
  EXPECT_NEAR(removedAt[1], 13.0f, 0.05f);
  EXPECT_EQ(spawner_.destroyed, (std::vector<CarView*>{first, second}));
  EXPECT_EQ(spawner_.spawned.size(), 17u) << "each wreck replaced by one new car";
  EXPECT_EQ(center_->EnrolledCount(), 20u);
  EXPECT_TRUE(center_->IsEnrolled(*spawner_.spawned.back()));
}

TEST_F(TrafficControllerTest, ACarThatStandsStillTooLongIsClearedLikeAWreck) {
  settings_->stuckTime = 30.0f;
  Start();
  Run(1.5f);
  CarView* moving = spawner_.spawned[0];
  // The moving car advances two units each second for 35 s, longer than the stuck time of 30 s.
  // The replacements have stood for too short a time to be counted, so 20 less 1 gives 19.
  for (int i = 0; i < 35; ++i) {
    moving->GetTransform().SetPosition({0.0f, 0.0f, 2.0f * static_cast<float>(i)});
    Run(1.0f);
  }
  EXPECT_EQ(controller_->StuckCleared(), 19) << "every enrolled car but the moving one";
  EXPECT_TRUE(center_->IsEnrolled(*moving));
}

TEST_F(TrafficControllerTest, ACarThatFellOffTheRoadIsRemovedAtOnceAndReplaced) {
  Start();
  Run(1.5f);
  CarView* fallen = spawner_.spawned[0];
  fallen->GetTransform().SetPosition({0.0f, -3.5f, 0.0f});
  // Five frames are enough here, whereas a wreck waits ten seconds.
  Run(0.1f);
  EXPECT_EQ(controller_->FallenRemoved(), 1);
  EXPECT_EQ(spawner_.destroyed, (std::vector<CarView*>{fallen}));
  EXPECT_EQ(center_->EnrolledCount(), 20u);
}

TEST_F(TrafficControllerTest, DisposeStopsListening) {
  Start();
  Run(1.5f);
  controller_->Dispose();
  spawner_.spawned[0]->CarCrashed();
  // Longer than a wreck's ten seconds, so an empty list means that the crash was not acted on.
  Run(11.0f);
  EXPECT_TRUE(spawner_.destroyed.empty());
}

}  // namespace
}  // namespace game::vehicles
