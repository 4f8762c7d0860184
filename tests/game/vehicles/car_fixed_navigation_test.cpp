/*
 * Checks CarFixedNavigation, which moves a transform along the lane points itself, without an
 * agent or physics. A route loaded into the CarView becomes a point list, and each Drive call then
 * turns and moves the car towards the current target. Because the tests call Drive with their own
 * time step, they can choose between small steps and steps that reach a point at once. Events from
 * the navigation and the view show the order in which points are taken and the route ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

// A taxi standing on the first of a straight three-tile road along +z.
class CarFixedNavigationTest : public testing::SceneTest {
 protected:
  CarFixedNavigationTest() {
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& tile = Create("tile");
      tile.GetTransform().SetPosition({0.0f, 0.0f, 24.0f * static_cast<float>(i)});
      tiles_.push_back(&tile.AddComponent<city::RoadTile>());
    }
    engine::SceneObject& taxi = Create("taxi");
    car_ = &taxi.AddComponent<CarView>();
    nav_ = &taxi.AddComponent<CarFixedNavigation>();
    nav_->movedTransform = &taxi.GetTransform();
    // Maximum before active speed, since the view rejects an active speed while it has no limit.
    // The 20 set here is what the step lengths below are worked out from.
    car_->ChangeMaxSpeed(20.0f);
    car_->ChangeActiveSpeed(20.0f);
  }

  // Drives frame by frame until arrival; returns the number of frames.
  int DriveToTheEnd(float dt, int limit = 10000) {
    // The frame limit keeps a car that never arrives from hanging the test; the caller then sees
    // the limit as the frame count. The handler captures a local by reference, so it must be
    // removed before this returns, or a later arrival would write to a dead variable.
    bool arrived = false;
    const auto token = car_->onCarArrived.Add([&] { arrived = true; });
    int frames = 0;
    while (!arrived && frames < limit) {
      nav_->Drive(dt);
      ++frames;
    }
    car_->onCarArrived.Remove(token);
    return frames;
  }

  std::vector<city::RoadTile*> tiles_;
  CarView* car_ = nullptr;
  CarFixedNavigation* nav_ = nullptr;
};

// Progress is the number of the current target over the point count: 1/12 once loading has taken
// the first point, 12/12 when the last one becomes the target. It therefore reaches 1 before the
// car has arrived. At the end finish comes before arrived here, the opposite of the agent
// navigation.
TEST_F(CarFixedNavigationTest, ThreeTilesGiveTwelvePointsAndProgressRunsToOne) {
  std::vector<std::string> events;
  std::vector<float> progress;
  nav_->onNavigationStart.Add([&] { events.push_back("start"); });
  nav_->onNavigationPointChange.Add([&] { progress.push_back(nav_->Progress01()); });
  nav_->onNavigationFinish.Add([&] { events.push_back("finish"); });
  car_->onCarArrived.Add([&] { events.push_back("arrived"); });

  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  EXPECT_EQ(nav_->fullPathCount, 12);
  EXPECT_TRUE(nav_->navigationInProgress);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_FLOAT_EQ(progress.front(), 1.0f / 12.0f);

  DriveToTheEnd(1.0f / 60.0f);
  ASSERT_EQ(progress.size(), 12u);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "finish", "arrived"}));
  EXPECT_FALSE(nav_->navigationInProgress);
}

// The first target is taken at loading, and the next eleven as points 0 to 10 are reached. The
// twelfth frame reaches the last point and changes no target, which gives 12 frames and 12
// changes.
TEST_F(CarFixedNavigationTest, PassesEveryPointExactlyAndDropsLeftoverMovement) {
  std::vector<glm::vec3> targets;
  std::vector<glm::vec3> positionsAtChange;
  nav_->onNavigationPointChange.Add([&] {
    targets.push_back(nav_->targetPoint);
    positionsAtChange.push_back(nav_->movedTransform->Position());
  });
  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  // A step of 20 is longer than any gap between points: each frame reaches exactly one point.
  const int frames = DriveToTheEnd(1.0f);
  EXPECT_EQ(frames, 12);
  ASSERT_EQ(targets.size(), 12u);
  // Starts at 1 because change 0 happens at loading, with the car still at its starting place.
  // Exact equality holds only if the car stops on the point and the rest of the 20 unit step is
  // thrown away.
  for (std::size_t i = 1; i < targets.size(); ++i) {
    EXPECT_EQ(positionsAtChange[i], targets[i - 1]) << i;
  }
  EXPECT_EQ(nav_->movedTransform->Position(), targets.back());
}

TEST_F(CarFixedNavigationTest, SlowsWhileNotFacingItsTargetAndTurnsAtTheSetRate) {
  // Facing -x; the first point lies just to the right (+x) of the road's centre line.
  car_->GetTransform().SetRotation(engine::Euler(0.0f, -90.0f, 0.0f));
  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  // The target is far more than one step's turn away, so the full rate applies: 2 radians per
  // second x 0.1 s = 0.2 radians, or 11.459 degrees from the starting direction.
  nav_->Drive(0.1f);
  EXPECT_EQ(car_->Speed(), nav_->maxTurnCarSpeed);
  // 10 / 5 radians per second for 0.1 s.
  EXPECT_NEAR(engine::Angle(nav_->movedTransform->Forward(), engine::kLeft), 11.459f, 0.01f);
}

// Stopping keeps the route: after the restart a plain Drive moves the car on, with no second
// LoadCarPath.
TEST_F(CarFixedNavigationTest, EngineStopFreezesAndStartResumes) {
  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  nav_->Drive(0.1f);
  const glm::vec3 before = nav_->movedTransform->Position();
  car_->CarEngineStop();
  nav_->Drive(0.1f);
  EXPECT_EQ(nav_->movedTransform->Position(), before);
  car_->CarEngineStart();
  nav_->Drive(0.1f);
  EXPECT_NE(nav_->movedTransform->Position(), before);
}

// Unlike the agent navigation, this one does raise start for a single tile, but takes no point.
// The engine is not started here, so arrival at loading does not depend on it, and progress reads
// 1 although no point was ever a target.
TEST_F(CarFixedNavigationTest, ARouteOfOneTileArrivesAtOnceAfterStarting) {
  std::vector<std::string> events;
  nav_->onNavigationStart.Add([&] { events.push_back("start"); });
  nav_->onNavigationPointChange.Add([&] { events.push_back("point"); });
  nav_->onNavigationFinish.Add([&] { events.push_back("finish"); });
  car_->LoadCarPath({tiles_[0]});
  EXPECT_EQ(events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_FLOAT_EQ(nav_->Progress01(), 1.0f);
}

}  // namespace
}  // namespace game::vehicles
