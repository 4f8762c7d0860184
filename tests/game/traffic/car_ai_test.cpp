/*
 * Tests how traffic cars choose their speed and how a centre enrols, removes and switches them.
 * The first fixture drives a single CarAI with a fake probe, so hit and distance are set by hand
 * and the resulting speed is read directly or after a frame. The second builds a traffic view with
 * placed cars and a taxi, then follows the controller through its add and remove events. Route
 * requests end up in a fake navigation centre that records them.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "fakes.h"
#include "game/city/lights/road_lighter.h"
#include "game/vehicles/ai/car_ai.h"
#include "game/vehicles/ai/car_ai_center_controller.h"
#include "game/vehicles/ai/car_ai_center_view.h"
#include "tests/game/vehicles/scene_fixture.h"

namespace game::vehicles {
namespace {

using testing::FakeCaster;
using testing::FakeNavigationCenter;

// A car facing +z with a probe of cast distance 10 and a driver cruising at 30.
class CarAITest : public testing::SceneTest {
 protected:
  // ConfigureAi takes the cruising speed, which also becomes the car's maxSpeed, and the centre
  // that later receives route requests.
  CarAITest() {
    engine::SceneObject& car = Create("car");
    car_ = &car.AddComponent<CarView>();
    caster_ = &car.AddComponent<FakeCaster>();
    ai_ = &car.AddComponent<CarAI>();
    ai_->ConfigureAi(30.0f, &navigation_);
  }

  // Builds a collider whose meaning comes from the components beside it: a CarView makes it a car,
  // a RoadLighter a traffic light, and neither makes it something the driver ignores. Yaw matters
  // for lights, which count only when they face the car.
  engine::physics::Collider& Obstacle(const char* name, float yaw, bool car, bool light) {
    engine::SceneObject& object = Create(name);
    object.GetTransform().SetRotation(engine::Euler(0.0f, yaw, 0.0f));
    if (car) object.AddComponent<CarView>();
    if (light) object.AddComponent<city::RoadLighter>();
    return object.AddComponent<engine::physics::CollisionBox>();
  }

  FakeNavigationCenter navigation_;
  CarView* car_ = nullptr;
  FakeCaster* caster_ = nullptr;
  CarAI* ai_ = nullptr;
};

TEST_F(CarAITest, SpeedFallsLinearlyWithTheObstacleAndStopsAtItsFullStoppingDistance) {
  auto& otherCar = Obstacle("other car", 0.0f, true, false);
  auto& facingLight = Obstacle("light facing the car", 180.0f, false, true);
  auto& sideLight = Obstacle("light seen from the side", 90.0f, false, true);
  auto& wall = Obstacle("no obstacle", 0.0f, false, false);
  struct Case {
    engine::physics::Collider* hit;
    float distance;
    float speed;
  };
  // Speed is 30 * distance / 10 until the obstacle's stopping distance is reached, then 0. A car
  // 2.5 away gives 7.5, but at 2.0 it gives 0 rather than 6. A facing light stops the car much
  // later: 0.2 still gives 0.6, and 0.1 gives 0. The side light and the wall leave the full 30
  // even at close range.
  const Case cases[] = {
      {nullptr, 0.0f, 30.0f},      {&otherCar, 10.0f, 30.0f},  {&otherCar, 5.0f, 15.0f},
      {&otherCar, 2.5f, 7.5f},     {&otherCar, 2.0f, 0.0f},    {&otherCar, 0.0f, 0.0f},
      {&facingLight, 5.0f, 15.0f}, {&facingLight, 0.2f, 0.6f}, {&facingLight, 0.1f, 0.0f},
      {&sideLight, 0.05f, 30.0f},  {&wall, 1.0f, 30.0f},
  };
  for (const Case& c : cases) {
    caster_->hit = c.hit;
    caster_->distance = c.distance;
    EXPECT_NEAR(ai_->GetCarSpeed(), c.speed, 1e-4f)
        << (c.hit ? c.hit->Object().Name() : "nothing") << " at " << c.distance;
  }
}

// The same collider hit probe after probe: the obstacle above it is looked up again whenever
// it may have changed (one added, one destroyed, the collider moved under another parent).
TEST_F(CarAITest, TheObstacleAboveTheSameHitFollowsItsComponentsAndParents) {
  // The collider sits on the child and the obstacle component on its parent, so the lookup has to
  // climb the hierarchy. A result cached by collider alone would go stale in the steps below,
  // where the hit itself stays the same.
  engine::SceneObject& holder = Create("holder");
  engine::SceneObject& part = Create("part", &holder.GetTransform());
  auto& hit = part.AddComponent<engine::physics::CollisionBox>();
  caster_->hit = &hit;
  caster_->distance = 5.0f;
  EXPECT_FLOAT_EQ(ai_->GetCarSpeed(), 30.0f) << "no obstacle";
  auto& obstacle = holder.AddComponent<CarView>();
  EXPECT_FLOAT_EQ(ai_->GetCarSpeed(), 15.0f) << "a car added above";
  engine_.Scenes().Destroy(obstacle);
  // A frame is run after Destroy so that the removal has been carried out before the speed is read
  // again.
  engine_.RunFrame();
  EXPECT_FLOAT_EQ(ai_->GetCarSpeed(), 30.0f) << "the car destroyed";
  engine::SceneObject& other = Create("other car");
  other.AddComponent<CarView>();
  // A car that is not an ancestor of the hit must not count, even though the set of cars in the
  // scene has changed.
  EXPECT_FLOAT_EQ(ai_->GetCarSpeed(), 30.0f) << "a car elsewhere";
  part.GetTransform().SetParent(&other.GetTransform());
  EXPECT_FLOAT_EQ(ai_->GetCarSpeed(), 15.0f) << "moved under the other car";
}

TEST_F(CarAITest, TheSpeedIsAppliedEveryFrameWhileTheEngineRunsAndACrashStopsIt) {
  caster_->hit = &Obstacle("other car", 0.0f, true, false);
  caster_->distance = 5.0f;
  EXPECT_FLOAT_EQ(car_->maxSpeed, 30.0f);
  car_->CarEngineStart();
  engine_.RunFrame();
  EXPECT_FLOAT_EQ(car_->Speed(), 15.0f);

  car_->CarCrashed();
  EXPECT_FALSE(car_->IsEngineCarStarted());
  // The road is now clear, which would give 30 to a car still being driven; staying at 15 shows
  // that the crash ended the updates.
  caster_->hit = nullptr;
  engine_.RunFrame();
  EXPECT_FLOAT_EQ(car_->Speed(), 15.0f) << "a wreck's speed is no longer updated";
}

// CarArrive is called twice without a drive in between, and both calls must lead to a request of
// their own.
TEST_F(CarAITest, ArrivalRequestsTheNextRandomRoute) {
  car_->CarArrive();
  car_->CarArrive();
  EXPECT_EQ(navigation_.randomRequests.size(), 2u);
}

// A view with two cars placed under it (one of them inactive) and a taxi at the origin.
class CarAICenterTest : public testing::SceneTest {
 protected:
  CarAICenterTest() {
    {
      // The batch ends with this inner scope, before the controller below is built, so the
      // controller receives a view whose speeds, cars and taxi are already in place.
      engine::SceneManager::Batch batch(engine_.Scenes());
      engine::SceneObject& viewObject = Create("traffic");
      view_ = &viewObject.AddComponent<CarAICenterView>();
      view_->minTopSpeed = 20.0f;
      view_->maxTopSpeed = 30.0f;
      // The cars stand at z = 50, 100 and 150. The third is switched off afterwards, which leaves
      // two for the centre to list.
      for (int i = 0; i < 3; ++i) {
        engine::SceneObject& car = Create("placed", &viewObject.GetTransform());
        car.GetTransform().SetPosition({0.0f, 0.0f, 50.0f * static_cast<float>(i + 1)});
        placed_.push_back(&car.AddComponent<CarView>());
      }
      placed_[2]->Object().SetActive(false);
      taxi_ = &Create("taxi").AddComponent<CarView>();
      view_->centerCar = taxi_;
    }
    center_ = std::make_unique<CarAICenterController>(*view_, navigation_);
    center_->CarAddToCenterEvent().Add([this](CarView& car) { added_.push_back(&car); });
    center_->CarRemoveFromCenterEvent().Add([this](CarView& car) { removed_.push_back(&car); });
  }

  // A car at the root of the scene, outside the view, so parenting by the centre can be observed.
  CarView& Loose(const char* name) {
    engine::SceneObject& object = Create(name);
    return object.AddComponent<CarView>();
  }

  FakeNavigationCenter navigation_;
  CarAICenterView* view_ = nullptr;
  std::vector<CarView*> placed_;
  CarView* taxi_ = nullptr;
  std::unique_ptr<CarAICenterController> center_;
  std::vector<CarView*> added_;
  std::vector<CarView*> removed_;
};

// Enrolment is delayed: nothing at 0.95 s, both cars by 1.05 s, in the order they were placed.
// Enrolling attaches a CarAI, draws a top speed from the view's 20 to 30 range, starts the engine
// and requests a route.
TEST_F(CarAICenterTest, PlacedActiveCarsAreEnrolledOneSecondAfterStartWithSpeedsInRange) {
  EXPECT_EQ(center_->AICarsCount(), 2) << "only the active cars beneath the view are listed";
  center_->Initialize();
  engine_.RunFor(0.95f);
  EXPECT_TRUE(added_.empty());
  engine_.RunFor(0.1f);
  ASSERT_EQ(added_, (std::vector<CarView*>{placed_[0], placed_[1]}));
  for (CarView* car : added_) {
    const CarAI* ai = car->Object().Attached<CarAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_GE(ai->initialTopSpeed, 20.0f);
    EXPECT_LE(ai->initialTopSpeed, 30.0f);
    EXPECT_FLOAT_EQ(car->maxSpeed, ai->initialTopSpeed);
    EXPECT_TRUE(car->IsEngineCarStarted());
  }
  EXPECT_EQ(navigation_.randomRequests.size(), 2u);
}

TEST_F(CarAICenterTest, LaterCarsAreParentedButNotCountedAndRemovalReturnsACarToTheRoot) {
  CarView& spawned = Loose("spawned");
  center_->AddCar(spawned);
  EXPECT_EQ(spawned.GetTransform().Parent(), &view_->GetTransform());
  // The count covers the cars listed when the controller was built, so a car added later leaves it
  // at 2.
  EXPECT_EQ(center_->AICarsCount(), 2);
  EXPECT_THROW(center_->AddCar(spawned), std::logic_error);

  // Initialize was not called here, so the placed car has to be added by hand before it can be
  // removed. Removing it lowers the count from 2 to 1.
  center_->AddCar(*placed_[0]);
  center_->RemoveCar(*placed_[0]);
  EXPECT_EQ(center_->AICarsCount(), 1);
  EXPECT_EQ(placed_[0]->GetTransform().Parent(), nullptr);
  EXPECT_FALSE(placed_[0]->IsEngineCarStarted());
  EXPECT_EQ(removed_, (std::vector<CarView*>{placed_[0]}));
  // The CarAI is checked after a frame, by which time its removal must have taken effect.
  engine_.RunFrame();
  EXPECT_EQ(placed_[0]->Object().Attached<CarAI>(), nullptr);

  center_->RemoveCar(*placed_[0]);
  center_->RemoveCar(Loose("never enrolled"));
  EXPECT_EQ(removed_.size(), 1u) << "removing a car that is not enrolled does nothing";
}

// Distance is measured from the taxi, with the limit between 149 and 151. Once the taxi moves to x
// = 140, the first car is 11 away and returns, while the second is about 204 away and goes off.
// Cars that are switched off must therefore still be checked.
TEST_F(CarAICenterTest, CarsOutsideTheRadiusAreSwitchedOffAndBackOn) {
  view_->disableCarsOutRadius = true;
  placed_[0]->GetTransform().SetPosition({151.0f, 0.0f, 0.0f});
  placed_[1]->GetTransform().SetPosition({0.0f, 0.0f, 149.0f});
  engine_.RunFrame();
  EXPECT_FALSE(placed_[0]->Object().ActiveSelf());
  EXPECT_TRUE(placed_[1]->Object().ActiveSelf());
  taxi_->GetTransform().SetPosition({140.0f, 0.0f, 0.0f});
  engine_.RunFrame();
  EXPECT_TRUE(placed_[0]->Object().ActiveSelf());
  EXPECT_FALSE(placed_[1]->Object().ActiveSelf());
}

}  // namespace
}  // namespace game::vehicles
