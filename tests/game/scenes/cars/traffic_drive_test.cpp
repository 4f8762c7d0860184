/*
 * Drives cars through the city of TrafficHarness frame by frame and judges their paths. Traffic
 * cars are steered along random routes and may deviate a little, so they are measured: arrivals,
 * frames off the road, overturning and distance from the path on straight stretches. The taxi is
 * held to its points exactly, by comparing its position with the previous target whenever the
 * target changes.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/scenes/cars/car_templates.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"
#include "traffic_harness.h"

namespace game::scenes {
namespace {

using testing::DistanceToPath;
using testing::TrafficHarness;

// Whether the route tile `index` of a car lies in the middle of a straight run of the route.
bool OnStraight(const std::vector<glm::vec3>& tiles, std::size_t index) {
  // With ten route tiles, indices 2 to 8 pass this check. It also guarantees the neighbours read
  // below.
  if (index < 2 || index + 1 >= tiles.size()) return false;  // the start and the last tile
  const glm::vec3 in = tiles[index] - tiles[index - 1];
  const glm::vec3 out = tiles[index + 1] - tiles[index];
  // A near-zero cross product means both steps are parallel, and the positive dot product rules
  // out a reversal. With steps of 24 a right-angle bend gives a cross length of 576 and is
  // rejected.
  return glm::length(glm::cross(in, out)) < 1e-3f && glm::dot(in, out) > 0.0f;
}

// The route tile the car stands on, searched around the tile of its current target.
std::optional<std::size_t> RouteTileOf(const vehicles::CarAgentNavigation& nav,
                                       const glm::vec3& position) {
  const auto& tiles = nav.PathTiles();
  if (tiles.empty() || nav.activeIndex < 0) return std::nullopt;
  // activeIndex counts path points, so dividing by the points per tile gives a tile: index 23 with
  // 5 per tile gives 4, and tiles 2 to 5 are searched. The lower limit of 1 prevents a division by
  // zero.
  const int guess = nav.activeIndex / std::max(nav.pathSegmentsCount, 1);
  for (int i = std::max(guess - 2, 0); i <= std::min(guess + 1, int(tiles.size()) - 1); ++i) {
    const glm::vec3 d = position - tiles[static_cast<std::size_t>(i)];
    // Half a tile to each side, edges included; on a shared edge the earlier route tile wins.
    if (std::abs(d.x) <= 12.0f && std::abs(d.z) <= 12.0f) return static_cast<std::size_t>(i);
  }
  return std::nullopt;
}

// What one drive produced; arrivals below the requested number mean that a route ran out of time.
struct DriveResult {
  int arrivals = 0;
  float worstStraightError = 0.0f;
  int offRoadFrames = 0;
  bool flipped = false;
  float seconds = 0.0f;
};

// Drives until `routes` arrivals, each route within twice the time its tiles take at the
// car's speed (plus a start-up allowance); a route that overruns ends the drive.
DriveResult DriveRoutes(TrafficHarness& harness, TrafficHarness::Car& car, int routes) {
  DriveResult result;
  engine::Engine& engine = harness.GetEngine();
  // Converts km/h to metres per second.
  const float speed = car.view->maxSpeed / 3.6f;
  const float start = engine.GetClock().Time();
  float routeStart = start;
  int arrivals = car.arrivals;
  // The limit is compared with the car's total since it was added, so a second drive with the same
  // car needs a higher number.
  while (car.arrivals < routes) {
    // Worked out again each frame because an arrival swaps in a route of another length. Ten tiles
    // at 20 km/h take 240 / 5.56 = 43.2 s, which gives a budget of 106.4 s.
    const float budget =
        static_cast<float>(car.navigation->PathTiles().size()) * 24.0f / speed * 2.0f + 20.0f;
    if (engine.GetClock().Time() - routeStart > budget) break;
    engine.RunFrame();
    // The harness has already requested the next route in its arrival handler, so only the route
    // clock restarts here.
    if (car.arrivals != arrivals) {
      arrivals = car.arrivals;
      routeStart = engine.GetClock().Time();
    }
    const engine::Transform& t = car.built.root->GetTransform();
    const glm::vec3 p = t.Position();
    if (!harness.OnRoad(p)) ++result.offRoadFrames;
    // An up vector below 0.5 means a tilt of more than 60 degrees; the flag stays set even if the
    // car rights itself.
    if (t.Up().y < 0.5f) result.flipped = true;
    if (auto index = RouteTileOf(*car.navigation, p);
        index && OnStraight(car.navigation->PathTiles(), *index)) {
      result.worstStraightError =
          std::max(result.worstStraightError, DistanceToPath(p, car.navigation->path));
    }
  }
  result.arrivals = car.arrivals;
  result.seconds = engine.GetClock().Time() - start;
  return result;
}

// Each model in turn, at a speed across the traffic's range.
TEST(TrafficDrive, ATrafficCarDrivesTwentyRandomRoutesInItsLane) {
  const float speeds[] = {20.0f, 40.0f, 27.0f, 33.0f};
  const std::size_t models = LoadCarModels(CarModelsFile(NF_CONTENT_DIR)).traffic.size();
  for (std::size_t m = 0; m < models; ++m) {
    // A fresh city and its own seed per model keep the cars from meeting each other.
    TrafficHarness harness(100 + m);
    const auto tiles = harness.StraightTiles();
    ASSERT_FALSE(tiles.empty());
    const auto& [tile, axis] = tiles[tiles.size() / 3];
    const float speed = speeds[m % 4];
    TrafficHarness::Car& car = harness.AddCar(harness.Models().traffic[m], *tile, axis, speed);
    const DriveResult r = DriveRoutes(harness, car, 20);
    const std::string model = harness.Models().traffic[m].templateName;
    EXPECT_EQ(r.arrivals, 20) << model << " at " << speed << " km/h, " << r.seconds << " s";
    EXPECT_EQ(r.offRoadFrames, 0) << model;
    EXPECT_FALSE(r.flipped) << model;
    EXPECT_LT(r.worstStraightError, 1.5f) << model << " at " << speed << " km/h";
    RecordProperty(model + "_worst_straight_error", std::to_string(r.worstStraightError));
  }
}

// The taxi follows its centre-line points exactly, through junctions and bends.
TEST(TrafficDrive, TheTaxiPassesEveryLanePointExactly) {
  TrafficHarness harness;
  BuiltCar taxi;
  {
    // The taxi is built and set on its start pose within one batch, which ends before its
    // components are used.
    engine::SceneManager::Batch open(harness.GetEngine().Scenes());
    taxi = BuildTaxi(harness.GetScene(), harness.Models().taxi);
    taxi.root->GetTransform().SetPositionAndRotation(harness.City().taxiStartPosition,
                                                     harness.City().taxiStartRotation);
  }
  auto& view = *taxi.body->Attached<vehicles::CarView>();
  auto& nav = *taxi.body->Attached<vehicles::CarFixedNavigation>();
  view.ChangeMaxSpeed(12.0f);
  view.ChangeActiveSpeed(12.0f);
  view.CarEngineStart();

  int mismatches = 0;
  int points = 0;
  glm::vec3 lastTarget{0.0f};
  bool first = true;
  // The first point of a route has no predecessor on that route, so its change is counted but not
  // checked.
  nav.onNavigationStart.Add([&] { first = true; });
  nav.onNavigationPointChange.Add([&] {
    // At a change of target the taxi must stand exactly on the point it was heading for, hence a
    // comparison without tolerance.
    if (!first && nav.MovedTransform()->Position() != lastTarget) ++mismatches;
    first = false;
    lastTarget = nav.targetPoint;
    ++points;
  });
  int arrivals = 0;
  view.onCarArrived.Add([&] { ++arrivals; });
  const glm::ivec2 stops[] = {{3, 10}, {20, 15}, {11, 0}, {25, 21}};
  for (const glm::ivec2 stop : stops) {
    ASSERT_NE(harness.Map().GetTile(stop), nullptr);
    const int before = arrivals;
    harness.Center().RequestPath(view, stop);
    // Gives up after 18000 frames, so a taxi that never arrives fails the assertion below instead
    // of hanging the test.
    for (int frame = 0; frame < 60 * 300 && arrivals == before; ++frame) {
      harness.GetEngine().RunFrame();
    }
    ASSERT_EQ(arrivals, before + 1) << "to " << stop.x << "," << stop.y;
    // The handler checks a point only when the next one is set, so the last point of the route is
    // checked here.
    EXPECT_EQ(nav.MovedTransform()->Position(), lastTarget);
  }
  // Without a minimum number of points, zero mismatches could also mean that hardly any were
  // visited.
  EXPECT_GT(points, 100);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace game::scenes
