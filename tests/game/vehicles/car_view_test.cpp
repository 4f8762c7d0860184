/*
 * Checks CarView, the object through which the rest of a car learns about its lane side, speed,
 * engine state and route. A setter clamps and stores its value first and raises the event
 * afterwards, so handlers can read the new state back from the view. The tests subscribe to those
 * events and compare what a handler sees with what was stored. The free function that picks the
 * car's grid heading is tested at the end without a scene.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_direction.h"
#include "game/vehicles/car/car_view.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

class CarViewTest : public testing::SceneTest {
 protected:
  // Initialised after the base fixture, whose scene Create needs. A test gets its own new car,
  // with no speed limit set yet.
  CarView& car_ = Create("car").AddComponent<CarView>();
};

// Four calls give four events although the second stores the 1 that is already there: the event is
// not suppressed for an unchanged value, and the lean of the car body relies on such repeats.
TEST_F(CarViewTest, RoadSideIsClampedAndEveryChangeIsAnnounced) {
  int raised = 0;
  car_.onRoadSideChange.Add([&] { ++raised; });
  const struct {
    float in, stored;
  } cases[] = {{2.0f, 1.0f}, {1.0f, 1.0f}, {-3.0f, -1.0f}, {0.25f, 0.25f}};
  for (const auto& c : cases) {
    car_.ChangeRoadSide(c.in);
    EXPECT_EQ(car_.RoadSide(), c.stored) << c.in;
  }
  EXPECT_EQ(raised, 4);
}

TEST_F(CarViewTest, SpeedIsClampedToTheLimit) {
  car_.ChangeMaxSpeed(10.0f);
  const struct { float in, stored; } cases[] = {{-5.0f, 0.0f}, {4.0f, 4.0f}, {25.0f, 10.0f}};
  for (const auto& c : cases) {
    car_.ChangeActiveSpeed(c.in);
    EXPECT_EQ(car_.Speed(), c.stored) << c.in;
  }
  // The last case left the speed at 10 of 10.
  EXPECT_FLOAT_EQ(car_.NormalizedSpeed(), 1.0f);
}

// A maximum of -1 means that no limit has been set, which is why ChangeMaxSpeed refuses negative
// input. The error text must contain both the call that was forgotten and the word car.
TEST_F(CarViewTest, ApplyingASpeedBeforeTheLimitIsSetIsAProgrammingError) {
  EXPECT_EQ(car_.maxSpeed, -1.0f);
  EXPECT_EQ(car_.NormalizedSpeed(), 0.0f);
  try {
    car_.ChangeActiveSpeed(3.0f);
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("ChangeMaxSpeed"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("car"), std::string::npos) << e.what();
  }
  EXPECT_THROW(car_.ChangeMaxSpeed(-1.0f), std::invalid_argument);
  // Zero is a valid limit: a speed of 3 is clamped to 0, and the normalized speed must come out as
  // 0 and not as the result of 0 / 0.
  car_.ChangeMaxSpeed(0.0f);
  car_.ChangeActiveSpeed(3.0f);
  EXPECT_EQ(car_.Speed(), 0.0f);
  EXPECT_EQ(car_.NormalizedSpeed(), 0.0f);
}

// A handler that runs before the state has changed records a question mark, which makes the final
// comparison fail. The crash event passes the car itself, so it is compared by address.
TEST_F(CarViewTest, StateChangesBeforeItsEventIsRaised) {
  std::vector<std::string> seen;
  car_.onCarEngineStart.Add([&] { seen.push_back(car_.IsEngineCarStarted() ? "on" : "?"); });
  car_.onCarEngineStop.Add([&] { seen.push_back(car_.IsEngineCarStarted() ? "?" : "off"); });
  car_.onCarArrived.Add([&] { seen.push_back("arrived"); });
  car_.onCarHit.Add([&] { seen.push_back("hit"); });
  car_.onCarCrash.Add([&](CarView& crashed) { seen.push_back(&crashed == &car_ ? "crash" : "?"); });
  car_.CarEngineStart();
  car_.EnemyHit();
  car_.CarCrashed();
  car_.CarArrive();
  car_.CarEngineStop();
  EXPECT_EQ(seen, (std::vector<std::string>{"on", "hit", "crash", "arrived", "off"}));
}

TEST_F(CarViewTest, LoadingARouteStoresTileCentresThenAnnouncesIt) {
  std::vector<city::RoadTile*> tiles;
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& tile = Create("tile");
    tile.GetTransform().SetPosition({24.0f * static_cast<float>(i), 0.0f, 48.0f});
    tiles.push_back(&tile.AddComponent<city::RoadTile>());
  }
  // Filled in by the handler: 3 is possible only if the path was stored before the event was
  // raised.
  std::size_t seenCount = 0;
  car_.onCarLoad.Add([&] { seenCount = car_.LoadedPath().size(); });
  car_.LoadCarPath(tiles);
  EXPECT_EQ(seenCount, 3u);
  EXPECT_EQ(car_.LoadedPath()[2], glm::vec3(48.0f, 0.0f, 48.0f));
}

TEST_F(CarViewTest, SetCarActiveSwitchesTheObject) {
  car_.SetCarActive(false);
  EXPECT_FALSE(car_.Object().ActiveSelf());
  car_.SetCarActive(true);
  EXPECT_TRUE(car_.Object().ActiveInHierarchy());
}

// The larger of the forward's x and z parts decides. At 60 degrees x is 0.87 against 0.5 for z, so
// the heading is +x; at -150 degrees z is -0.87 against -0.5, so it is -z.
TEST_F(CarViewTest, HeadingIsTheNearestAxisOfTheCarForward) {
  const struct {
    float yaw;
    glm::ivec2 heading;
  } cases[] = {{0.0f, {0, 1}},    {30.0f, {0, 1}},   {60.0f, {1, 0}},
               {180.0f, {0, -1}}, {-90.0f, {-1, 0}}, {-150.0f, {0, -1}}};
  for (const auto& c : cases) {
    car_.GetTransform().SetRotation(engine::Euler(0.0f, c.yaw, 0.0f));
    EXPECT_EQ(car_.CarDirection(), c.heading) << c.yaw;
  }
}

// With equal parts the sign of x gives the direction and z is dropped, so (-1, 0, 1) becomes (-1,
// 0). The result has exactly one non-zero part even for a vertical forward.
TEST(CarDirection, AtExactlyFortyFiveDegreesTheXAxisWins) {
  const struct {
    glm::vec3 forward;
    glm::ivec2 heading;
  } cases[] = {{{1, 0, 1}, {1, 0}},
               {{-1, 0, 1}, {-1, 0}},
               {{1, 0, -1}, {1, 0}},
               {{-1, 0, -1}, {-1, 0}},
               {{0, 1, 0}, {1, 0}}};  // straight up: both zero, Sign(0) = 1 on x
  for (const auto& c : cases) {
    EXPECT_EQ(CarDirectionFromForward(c.forward), c.heading) << c.forward.x << "," << c.forward.z;
  }
}

}  // namespace
}  // namespace game::vehicles
