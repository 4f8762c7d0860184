/*
 * Pins the geometry of lane paths and route polylines with worked coordinates. The LanePath tests
 * go through the Path helper to the full path calculation, which turns tile centres into points
 * beside the centre line: whole tiles from their entry edge, then the last tile up to its centre.
 * The later tests cover the right-hand normal and the coarser polyline made from tile objects.
 * Tiles are 24 units wide and the lane runs 3 units off the centre.
 */
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/city/road_layout.h"
#include "game/city/road_tile.h"
#include "tests/game/city/city_fixture.h"

namespace game::city {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
  EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// Puts the car last with a default, since its position matters here only when checkPassed is set.
std::vector<glm::vec3> Path(const std::vector<glm::vec3>& tiles, int smooth, float side,
                            bool checkPassed = false, glm::vec3 car = {}) {
  return RoadTile::CalculateFullPath(car, tiles, smooth, side, checkPassed);
}

TEST(LanePath, StraightChainRunsInTheRightLaneFromTheEntryEdge) {
  const float y = 0.5f;
  const auto points = Path({{10, y, 0}, {10, y, 24}, {10, y, 48}}, 4, 1.0f);
  ASSERT_EQ(points.size(), 12u);
  // The first two tiles are crossed in steps of 24 / 4 = 6. The last one covers only the half from
  // its edge at 36 to its centre at 48, in steps of 3, and stops one step short at 45.
  const float expectedZ[12] = {-12, -6, 0, 6, 12, 18, 24, 30, 36, 39, 42, 45};
  for (std::size_t i = 0; i < points.size(); ++i) {
    ExpectNear(points[i], {13, y, expectedZ[i]}, "straight point");
  }
}

struct TurnCase {
  const char* name;
  float side;
  glm::vec3 start, corner, end;
};

TEST(LanePath, RightTurnBendsThroughTheLaneCornerOnEitherSide) {
  // Incoming +z, turning onto +x at the tile centred on the origin.
  const std::vector<glm::vec3> tiles{{0, 0, -24}, {0, 0, 0}, {24, 0, 0}};
  // The corner is where the incoming and outgoing lanes cross. Right of +z is +x and right of +x
  // is -z, so the right-hand lane has its corner at (3, -3) in x and z.
  const TurnCase cases[] = {
      {"right-hand lane", 1.0f, {3, 0, -12}, {3, 0, -3}, {12, 0, -3}},
      {"left-hand lane", -1.0f, {-3, 0, -12}, {-3, 0, 3}, {12, 0, 3}},
  };
  for (const TurnCase& c : cases) {
    const auto points = Path(tiles, 4, c.side);
    ASSERT_EQ(points.size(), 12u) << c.name;
    ExpectNear(points[4], c.start, c.name);
    // Points 4 to 7 belong to the turning tile at t = 0, 0.25, 0.5 and 0.75, so index 6 is the
    // middle of the curve.
    ExpectNear(points[6], BezierSquare(c.start, c.corner, c.end, 0.5f), c.name);
    // The last half tile continues from the curve's end, without a gap.
    ExpectNear(points[8], c.end, c.name);
    ExpectNear(points[11], {21, 0, c.end.z}, c.name);
  }
}

// Right of -x is +z, so the corner moves to z = 3, on the far side of the tile's centre.
TEST(LanePath, LeftTurnInTheRightLaneTakesTheWideCorner) {
  const auto points = Path({{0, 0, -24}, {0, 0, 0}, {-24, 0, 0}}, 4, 1.0f);
  ASSERT_EQ(points.size(), 12u);
  ExpectNear(points[4], {3, 0, -12}, "curve start");
  ExpectNear(points[6], BezierSquare({3, 0, -12}, {3, 0, 3}, {-12, 0, 3}, 0.5f), "curve middle");
  ExpectNear(points[8], {-12, 0, 3}, "curve end");
}

TEST(LanePath, ConsecutivePointsNeverJumpAlongAWindingRoute) {
  const std::vector<glm::vec3> tiles{{0, 0, 0},  {0, 0, 24},   {24, 0, 24}, {24, 0, 48},
                                     {0, 0, 48}, {-24, 0, 48}, {-24, 0, 24}};
  for (const float side : {1.0f, -1.0f, 0.0f}) {
    const auto points = Path(tiles, 4, side);
    ASSERT_EQ(points.size(), 4 * tiles.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
      // Straight steps are 6 long; 8 leaves some room for curves, while a jump of half a tile, 12,
      // would fail.
      EXPECT_LT(glm::distance(points[i - 1], points[i]), 8.0f) << "side " << side << " i " << i;
    }
  }
}

TEST(LanePath, RoadSideZeroIsJustRightOfTheCentreLine) {
  const auto points = Path({{0, 0, 0}, {0, 0, 24}}, 4, 0.0f);
  ASSERT_EQ(points.size(), 8u);
  for (const glm::vec3& p : points) {
    ASSERT_FALSE(std::isnan(p.x));
    // Side 0 still yields a small finite offset, a thousandth of the usual 3.
    EXPECT_NEAR(p.x, 0.003f, 1e-6f);
  }
}

TEST(LanePath, PassedDistanceStartsAtTheCarsProjection) {
  const std::vector<glm::vec3> tiles{{0, 0, 0}, {0, 0, 24}};
  const auto points = Path(tiles, 4, 1.0f, true, {-1, 2, 5});
  ASSERT_EQ(points.size(), 8u);
  // The car's z of 5 becomes the start, while x comes from the lane and y from the tiles, not from
  // the car.
  ExpectNear(points[0], {3, 0, 5}, "first point");
  const auto fromEdge = Path(tiles, 4, 1.0f, false, {-1, 2, 5});
  ExpectNear(fromEdge[0], {3, 0, -12}, "first point without the check");
}

TEST(LanePath, PointCountsFollowTheSinglePrecisionStep) {
  const std::vector<glm::vec3> three{{0, 0, 0}, {0, 0, 24}, {0, 0, 48}};
  EXPECT_EQ(Path(three, 1, 1.0f).size(), 3u);
  EXPECT_EQ(Path(three, 4, 1.0f).size(), 12u);
  EXPECT_EQ(Path(three, 12, 1.0f).size(), 39u);  // 13 per curve: t ends just below 1
  EXPECT_TRUE(Path({}, 4, 1.0f).empty());
  // A single tile gives no direction to travel in, so the path is empty.
  EXPECT_TRUE(Path({{0, 0, 0}}, 4, 1.0f).empty());
  EXPECT_THROW(Path(three, 0, 1.0f), std::invalid_argument);
}

TEST(RoadLayout, RightNormalPointsRightWithTheDirectionsLength) {
  // The height difference of 5 is ignored: a direction (x, z) gives the normal (z, -x), so (0, 2)
  // becomes (2, 0).
  EXPECT_EQ(RoadLayout::GetRightNormal({0, 0, 0}, {0, 5, 2}), glm::vec3(2, 0, 0));
  EXPECT_EQ(RoadLayout::GetRightNormal({1, 0, 1}, {4, 0, 1}), glm::vec3(0, 0, -3));
}

using PointsGraphTest = testing::CityTest;

TEST_F(PointsGraphTest, PolylineOfARoute) {
  RoadTile& a = MakeTile({0, 0, 0});
  RoadTile& b = MakeTile({0, 0, 24});
  RoadTile& c = MakeTile({24, 0, 24});
  EXPECT_TRUE(RoadLayout::CalculatePointsGraph({}).empty());
  EXPECT_EQ(RoadLayout::CalculatePointsGraph({&a}), std::vector<glm::vec3>{a.Position()});
  // The edge shared by the first two tiles appears twice, once for leaving a and once for entering
  // b. The last point lies halfway between the final edge at 12 and the centre at 24, hence 18.
  const std::vector<glm::vec3> expected{{0, 0, 12}, {0, 0, 12}, {12, 0, 24}, {18, 0, 24}};
  EXPECT_EQ(RoadLayout::CalculatePointsGraph({&a, &b, &c}), expected);
  EXPECT_EQ(RoadLayout::CalculatePointsGraph({&a, &b}),
            (std::vector<glm::vec3>{{0, 0, 12}, {0, 0, 18}}));
}

}  // namespace
}  // namespace game::city
