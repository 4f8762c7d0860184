/*
 * Checks how CarAgentNavigation turns a route loaded into a CarView into a lane path, agent
 * destinations and vehicle settings. The view, navigation, vehicle and agent are wired together
 * once, then a test starts the engine, loads road tiles and either runs a frame or calls Move
 * directly. Loading builds the path, enables the agent and gives it the first point; later frames
 * advance the index until arrival disables the agent again. Road side changes and engine stops
 * reach the navigation through the same CarView.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_manager.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_agent_navigation.h"
#include "game/vehicles/physics/vehicle_physics.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

// A car on the first tile of a straight road along +z, its agent one unit ahead. The vehicle
// floats without wheels: these tests are about the navigation, not the driving.
class CarAgentNavigationTest : public testing::SceneTest {
 protected:
  CarAgentNavigationTest() {
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& tile = Create("tile");
      tile.GetTransform().SetPosition({0.0f, 0.0f, 24.0f * static_cast<float>(i)});
      tiles_.push_back(&tile.AddComponent<city::RoadTile>());
    }
    // The batch holds back the components' wake-up until the constructor ends, so the navigation
    // wakes with its vehicle and agent already assigned. The tiles above are made before it and
    // need no such wiring.
    engine::SceneManager::Batch batch(engine_.Scenes());
    engine::SceneObject& car = Create("car");
    car.AddComponent<engine::physics::RigidBody>().SetUseGravity(false);
    car_ = &car.AddComponent<CarView>();
    vehicle_ = &car.AddComponent<VehiclePhysics>();
    nav_ = &car.AddComponent<CarAgentNavigation>();
    nav_->vehiclePhysics = vehicle_;
    engine::SceneObject& agent = Create("agent", &car.GetTransform());
    agent.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    agent_ = &agent.AddComponent<engine::nav::NavAgent>();
    // At speed 1 the desired velocity has unit length, which lets the steering test read its x
    // directly as the lateral share.
    agent_->speed = 1.0f;
    // Starts disabled so that the loading test can tell that LoadCarPath is what enables it.
    agent_->SetEnabled(false);
    nav_->agent = agent_;
    // The limit has to come first: ChangeActiveSpeed throws while no maximum speed is set, and
    // clamps to it afterwards.
    car_->ChangeMaxSpeed(30.0f);
    car_->ChangeActiveSpeed(30.0f);
  }

  std::vector<std::string> events_;
  // Call this before LoadCarPath, because the start event and the first point event are raised
  // during loading and would be missed by a later subscription.
  void Record() {
    nav_->onNavigationStart.Add([this] { events_.push_back("start"); });
    nav_->onNavigationPointChange.Add([this] { events_.push_back("point"); });
    nav_->onNavigationFinish.Add([this] { events_.push_back("finish"); });
    car_->onCarArrived.Add([this] { events_.push_back("arrived"); });
  }

  std::vector<city::RoadTile*> tiles_;
  CarView* car_ = nullptr;
  VehiclePhysics* vehicle_ = nullptr;
  CarAgentNavigation* nav_ = nullptr;
  engine::nav::NavAgent* agent_ = nullptr;
};

TEST_F(CarAgentNavigationTest, LoadingARouteBuildsTheLanePathFromTheAgentAndTakesTheFirstPoint) {
  Record();
  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  EXPECT_TRUE(agent_->Enabled());
  EXPECT_EQ(nav_->startPathPoint, glm::vec3(0.0f, 0.0f, 1.0f));
  // Four points for each of the three tiles.
  EXPECT_EQ(nav_->path.size(), 12u);
  EXPECT_EQ(nav_->activeIndex, 0);
  EXPECT_FLOAT_EQ(nav_->TargetPoint().x, 3.0f);  // the right-hand lane
  EXPECT_EQ(agent_->Destination(), nav_->TargetPoint());
  EXPECT_EQ(events_, (std::vector<std::string>{"start", "point"}));
  EXPECT_FLOAT_EQ(nav_->Progress01(), 1.0f);
}

TEST_F(CarAgentNavigationTest, ARoadSideChangeRebuildsThePathInTheNewLaneKeepingTheIndex) {
  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  // The reach is widened instead of moving the car, so the index advances in a single frame while
  // the agent's position stays practically the same.
  nav_->distanceToTarget = 7.0f;  // the agent reaches points 0 and 1 from where it stands
  engine_.RunFrame();
  const int index = nav_->activeIndex;
  ASSERT_GE(index, 2);  // several points passed in one frame
  const glm::vec3 before = nav_->TargetPoint();
  // Going from side 1 to side -1 mirrors the lane offset from x = 3 to x = -3. Only x may change:
  // the same index must give the same z, and the path is still built from the start point stored
  // at loading.
  car_->ChangeRoadSide(-1.0f);
  EXPECT_EQ(nav_->activeIndex, index);
  EXPECT_FLOAT_EQ(nav_->TargetPoint().x, -3.0f);
  EXPECT_FLOAT_EQ(nav_->TargetPoint().z, before.z);
  EXPECT_EQ(agent_->Destination(), nav_->TargetPoint());
  EXPECT_EQ(nav_->startPathPoint, glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(CarAgentNavigationTest, ArrivalDisablesTheAgentAndRaisesArrivedBeforeFinish) {
  Record();
  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  // The route is well under 100 units long, so each point counts as reached and the whole path is
  // used up in one frame.
  nav_->distanceToTarget = 100.0f;
  engine_.RunFrame();
  EXPECT_FALSE(agent_->Enabled());
  // Stops the test here if too few events came in, since the index size() - 2 below would wrap
  // around on a shorter list.
  ASSERT_GE(events_.size(), 4u);
  EXPECT_EQ(events_[events_.size() - 2], "arrived");
  EXPECT_EQ(events_.back(), "finish");
  // The index stays on the last of the 12 points and does not run on to 12.
  EXPECT_EQ(nav_->activeIndex, 11);
}

// A single tile gives nothing to drive, so neither start nor point is raised and the agent ends up
// disabled.
TEST_F(CarAgentNavigationTest, ARouteOfOneTileArrivesAtOnce) {
  Record();
  car_->CarEngineStart();
  car_->LoadCarPath({tiles_[0]});
  EXPECT_EQ(events_, (std::vector<std::string>{"arrived", "finish"}));
  EXPECT_FALSE(agent_->Enabled());
}

TEST_F(CarAgentNavigationTest, EngineStartAndStopSwitchTheVehicle) {
  // A non-zero value is planted before both the start and the stop, so the zero found afterwards
  // must have been written by that call.
  vehicle_->Topspeed = 80.0f;
  car_->CarEngineStart();
  EXPECT_EQ(vehicle_->Topspeed, 0.0f);
  EXPECT_TRUE(vehicle_->Enabled());
  car_->LoadCarPath(tiles_);
  vehicle_->Topspeed = 80.0f;
  car_->CarEngineStop();
  EXPECT_EQ(vehicle_->Topspeed, 0.0f);
  EXPECT_FALSE(vehicle_->Enabled());
  EXPECT_FALSE(agent_->Enabled());
}

// Sharp right turns always halve the top speed; sharp left turns only above 15.
TEST_F(CarAgentNavigationTest, SteeringFollowsTheAgentAndSharpTurnsHalveTheTopSpeed) {
  // Steering is twice the lateral share, clamped to -1..1: 0.3 gives 0.6, and -0.9 would give -1.8
  // but stops at -1. In the third case the left turn finds a top speed of 10, not above 15, so it
  // gets the full 30 instead of half.
  car_->CarEngineStart();
  car_->LoadCarPath(tiles_);
  const struct {
    float lateral;  // x of the agent's unit desired velocity in the car's frame
    float currentTopspeed;
    float expectedTopspeed;
    float expectedSteering;
  } cases[] = {{0.3f, 30.0f, 15.0f, 0.6f},
               {-0.3f, 30.0f, 15.0f, -0.6f},
               {-0.3f, 10.0f, 30.0f, -0.6f},
               {0.2f, 30.0f, 30.0f, 0.4f},
               {-0.9f, 30.0f, 15.0f, -1.0f}};
  for (const auto& c : cases) {
    // Completes the unit vector, so 0.3 sideways goes with about 0.954 ahead. The car is not
    // turned, so world x is also x in its own frame.
    const float ahead = std::sqrt(1.0f - c.lateral * c.lateral);
    agent_->SetDestination(agent_->Position() + glm::vec3(c.lateral, 0.0f, ahead) * 10.0f);
    vehicle_->Topspeed = c.currentTopspeed;
    nav_->Move(30.0f);
    EXPECT_FLOAT_EQ(vehicle_->Topspeed, c.expectedTopspeed) << c.lateral;
    EXPECT_NEAR(vehicle_->CurrentSteering(), c.expectedSteering, 1e-4f) << c.lateral;
  }
}

}  // namespace
}  // namespace game::vehicles
