/*
 * Checks how road tiles at world positions become a row-major grid, and how tiles are then looked
 * up by cell, by nearest position or at random. The cases place tiles on a 24-unit lattice, build
 * a map over them and read back sizes, cells and tile coordinates. Building a map also writes to
 * the tiles and reorders their scene siblings, so the assertions look at both sides. The two city
 * cases at the end draw from the engine's random generator.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "game/city/city_road_map.h"
#include "game/city/road_tile_map.h"
#include "tests/game/city/city_fixture.h"

namespace game::city {
namespace {

using testing::CityTest;
using RoadTileMapTest = CityTest;

TEST_F(RoadTileMapTest, SparseTilesGiveTheirBoundingGridWithEmptyCells) {
  RoadTile& a = MakeTile({0, 0, 0});
  RoadTile& b = MakeTile({24, 0, 0});
  RoadTile& c = MakeTile({24, 0, 48});
  // The offsets 24 and 48 on a 24-unit lattice give columns 0 to 1 and rows 0 to 2, hence 2 x 3 =
  // 6 cells for three tiles. Tile c lands at index 2 * 2 + 1 = 5.
  const RoadTileMap map({&a, &b, &c});

  EXPECT_EQ(map.MapWidth(), 2);
  EXPECT_EQ(map.MapHeight(), 3);
  ASSERT_EQ(map.Map().size(), 6u);
  EXPECT_EQ(c.MapCoordinates(), glm::ivec2(1, 2));
  EXPECT_EQ(map.Map()[5].Get(), &c);
  EXPECT_EQ(c.Object().Name(), "X:1 Y:2");
  EXPECT_EQ(c.drawColor, kBlue);
  EXPECT_EQ(map.GetTile(1, 0), &b);
  // An empty cell inside the grid answers null, while a cell outside it throws, so callers must
  // keep the two cases apart.
  EXPECT_EQ(map.GetTile(glm::ivec2(0, 1)), nullptr);

  EXPECT_TRUE(map.IsOutOfMap(-1, 0));
  EXPECT_TRUE(map.IsOutOfMap(2, 0));
  EXPECT_TRUE(map.IsOutOfMap(0, 3));
  EXPECT_FALSE(map.HasTile(0, 1));
  EXPECT_FALSE(map.HasTile(-1, 0));
  EXPECT_TRUE(map.HasTile(1, 2));
  EXPECT_THROW(map.GetTile(2, 0), std::out_of_range);
  EXPECT_THROW(map.GetTile(0, -1), std::out_of_range);
}

TEST_F(RoadTileMapTest, OriginIsTheLowestCornerAndTilesOffTheLatticeRound) {
  RoadTile& a = MakeTile({-48, 1, 100});
  RoadTile& b = MakeTile({-24 + 5, 1, 124 - 5});  // 5 units off its lattice point
  // From the corner (-48, 100) tile b lies 29 and 19 units away. Divided by 24 that is 1.21 and
  // 0.79, which round to (1, 1); truncating would put it in row 0.
  const RoadTileMap map({&b, &a});
  EXPECT_EQ(map.MapWidth(), 2);
  EXPECT_EQ(map.MapHeight(), 2);
  EXPECT_EQ(a.MapCoordinates(), glm::ivec2(0, 0));
  EXPECT_EQ(b.MapCoordinates(), glm::ivec2(1, 1));
}

TEST_F(RoadTileMapTest, BuildingSortsSiblingsRowMajorAndALaterTileWinsItsCell) {
  engine::SceneObject& root = scene_->CreateObject("city");
  RoadTile& right = MakeTile({24, 0, 0}, false, &root.GetTransform());
  RoadTile& up = MakeTile({0, 0, 24}, false, &root.GetTransform());
  RoadTile& origin = MakeTile({0, 0, 0}, false, &root.GetTransform());
  RoadTile& duplicate = MakeTile({0, 0, 24}, false, &root.GetTransform());
  const RoadTileMap map({&right, &up, &origin, &duplicate});

  // Two tiles share cell (0, 1), and the one later in the list holds it. The sibling order follows
  // the cells: (0,0), (1,0), then the holder of (0,1), with the replaced tile still among the four
  // children.
  EXPECT_EQ(map.GetTile(0, 1), &duplicate);
  const auto& children = root.GetTransform().Children();
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(&children[0]->Object(), &origin.Object());
  EXPECT_EQ(&children[1]->Object(), &right.Object());
  EXPECT_EQ(&children[2]->Object(), &duplicate.Object());
}

TEST_F(RoadTileMapTest, AnEmptyTileListIsAnError) {
  EXPECT_THROW(RoadTileMap({}), std::invalid_argument);
  // A list with nothing but null counts as empty.
  EXPECT_THROW(RoadTileMap({nullptr}), std::invalid_argument);
}

TEST_F(RoadTileMapTest, ADestroyedTileLeavesItsCellEmpty) {
  RoadTile& a = MakeTile({0, 0, 0});
  RoadTile& b = MakeTile({24, 0, 0});
  const RoadTileMap map({&a, &b});
  // The cells must notice a tile's death, so that a lookup after this gives null and not a
  // dangling pointer.
  engine_.Scenes().DestroyImmediate(b.Object());
  EXPECT_FALSE(map.HasTile(1, 0));
  EXPECT_EQ(map.GetTile(1, 0), nullptr);
}

using CityRoadMapTest = CityTest;

TEST_F(CityRoadMapTest, NearestTileTakesTheFirstInRowMajorOrderOnATie) {
  const auto tiles = MakeCity({"##", "##"});
  const CityRoadMap map(tiles, engine_.GetRandom());
  // Halfway between (0,1) and (1,1), and between (1,0) and (1,1).
  EXPECT_EQ(map.GetTileFromPosition({12, 0, 24})->MapCoordinates(), glm::ivec2(0, 1));
  EXPECT_EQ(map.GetTileFromPosition({24, 0, 12})->MapCoordinates(), glm::ivec2(1, 0));
  EXPECT_EQ(map.GetTileFromPosition({30, 5, 20})->MapCoordinates(), glm::ivec2(1, 1));
}

TEST_F(CityRoadMapTest, RandomTileIsNeverAJunctionNorTheCurrentTile) {
  const auto tiles = MakeCity({"#+#", "+#+"});
  const CityRoadMap map(tiles, engine_.GetRandom());
  // The last string is row 0, so the current tile is a plain one and would be a candidate if it
  // were not excluded.
  RoadTile* current = map.GetTile(1, 0);
  int seen[2] = {0, 0};
  for (int i = 0; i < 200; ++i) {
    RoadTile* tile = map.GetRandomTile(current);
    ASSERT_FALSE(tile->IsCross());
    ASSERT_NE(tile, current);
    // The remaining candidates stand in columns 0 and 2, which halving turns into the counter
    // indexes 0 and 1.
    ++seen[tile->X() / 2];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

TEST_F(CityRoadMapTest, RandomTileWithNoCandidateIsAnError) {
  const auto tiles = MakeCity({"+#+"});
  const CityRoadMap map(tiles, engine_.GetRandom());
  EXPECT_THROW(map.GetRandomTile(map.GetTile(1, 0)), std::runtime_error);
  // With no current tile to exclude, the same single plain tile becomes a valid answer.
  EXPECT_EQ(map.GetRandomTile(nullptr), map.GetTile(1, 0));
}

}  // namespace
}  // namespace game::city
