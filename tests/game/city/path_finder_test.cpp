#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/city/city_road_map.h"
#include "game/city/road_tile_path_finder.h"
#include "tests/game/city/city_fixture.h"

namespace game::city {
namespace {

class PathFinderTest : public testing::CityTest {
 protected:
  void Build(const std::vector<std::string>& rows) {
    map_ = std::make_unique<CityRoadMap>(MakeCity(rows), engine_.GetRandom());
  }
  std::vector<glm::ivec2> Route(glm::ivec2 from, glm::ivec2 to, glm::ivec2 heading) {
    const RoadTilePathFinder finder(*map_);
    std::vector<glm::ivec2> cells;
    for (RoadTile* tile : finder.GetPath(map_->GetTile(from), map_->GetTile(to), heading)) {
      cells.push_back(tile->MapCoordinates());
    }
    return cells;
  }

  std::unique_ptr<CityRoadMap> map_;
};

using Cells = std::vector<glm::ivec2>;

TEST_F(PathFinderTest, NeverReversesEvenWhenTheDestinationIsBehind) {
  Build({"#", "#", "#", "#", "#"});
  // Ahead to the end of the road, a dead end there, then the destination is appended.
  EXPECT_EQ(Route({0, 2}, {0, 0}, {0, 1}), (Cells{{0, 2}, {0, 3}, {0, 4}, {0, 0}}));
  // Heading towards the destination it drives straight there.
  EXPECT_EQ(Route({0, 2}, {0, 0}, {0, -1}), (Cells{{0, 2}, {0, 1}, {0, 0}}));
}

TEST_F(PathFinderTest, TiesGoLeftThenRightThenDownThenUp) {
  Build({"###", "###", "###"});
  struct Case {
    glm::ivec2 to;
    glm::ivec2 firstStep;
  };
  const Case cases[] = {
      {{2, 2}, {2, 1}},  // up and right tie: right
      {{0, 2}, {0, 1}},  // up and left tie: left
      {{2, 0}, {2, 1}},  // down and right tie: right
      {{0, 0}, {0, 1}},  // down and left tie: left
  };
  for (const Case& c : cases) {
    const Cells route = Route({1, 1}, c.to, {0, 0});
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[1], c.firstStep) << "to " << c.to.x << "," << c.to.y;
    EXPECT_EQ(route[2], c.to);
  }
}

TEST_F(PathFinderTest, OnlyNeighbourBehindIsADeadEndAtOnce) {
  Build({"###", "#..", "#.#"});
  EXPECT_EQ(Route({0, 0}, {2, 0}, {0, -1}), (Cells{{0, 0}, {2, 0}}));
}

TEST_F(PathFinderTest, AnEndlessLoopStopsAtTheStepLimit) {
  Build({"###...", "#.#..#", "###..."});
  const Cells route = Route({0, 0}, {5, 1}, {0, 0});
  ASSERT_EQ(route.size(), 51u);
  EXPECT_EQ(route.front(), glm::ivec2(0, 0));
  EXPECT_EQ(route.back(), glm::ivec2(5, 1));
  // The walk circles the ring: consecutive tiles are neighbours until the appended end.
  for (std::size_t i = 1; i + 1 < route.size(); ++i) {
    const glm::ivec2 d = route[i] - route[i - 1];
    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1) << i;
  }
}

TEST_F(PathFinderTest, FromEqualToToLeavesAndComesBack) {
  Build({"###", "#.#", "###"});
  const Cells route = Route({0, 0}, {0, 0}, {0, 0});
  ASSERT_EQ(route.size(), 9u);
  EXPECT_EQ(route.front(), glm::ivec2(0, 0));
  EXPECT_EQ(route[1], glm::ivec2(1, 0));  // right before up on the tie
  EXPECT_EQ(route[7], glm::ivec2(0, 1));
  EXPECT_EQ(route.back(), glm::ivec2(0, 0));
}

TEST_F(PathFinderTest, ANullEndIsAnError) {
  Build({"##"});
  const RoadTilePathFinder finder(*map_);
  EXPECT_THROW(finder.GetPath(nullptr, map_->GetTile(0, 0), {0, 0}), std::invalid_argument);
  EXPECT_THROW(finder.GetPath(map_->GetTile(0, 0), nullptr, {0, 0}), std::invalid_argument);
}

}  // namespace
}  // namespace game::city
