/*
 * Builds small road maps from rows of text and checks which tiles the navigation centre hands to a
 * car that asks for a path. The car here never moves by itself: it keeps each tile list it
 * receives, and the tests read those lists back. Random destinations pass through a wrapper round
 * the real map, which can dictate the first draws, while the road navigation is given the real map
 * directly. The map has to be built before a car is placed on a tile or a path is requested, which
 * the fixture constructors see to.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/city/city_road_map.h"
#include "game/city/city_road_navigation.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_direction.h"
#include "game/vehicles/car/city_car.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

// A car that only records the routes it is given.
class RecordingCar : public ICityCar {
 public:
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  std::vector<std::vector<city::RoadTile*>> routes;

  glm::vec3 Position() const override { return position; }
  glm::ivec2 CarDirection() const override { return CarDirectionFromForward(forward); }
  void LoadCarPath(const std::vector<city::RoadTile*>& tiles) override { routes.push_back(tiles); }
};

// The city's map, with the random destinations scripted when asked and the draws counted.
class ScriptedMap : public city::ICityRoadMap {
 public:
  // Keeps only a pointer, so the wrapped map must outlive this object.
  explicit ScriptedMap(const city::CityRoadMap& map) : map_(&map) {}
  std::vector<city::RoadTile*> script;
  // Mutable because GetRandomTile is const yet advances the count.
  mutable int draws = 0;

  int MapWidth() const override { return map_->MapWidth(); }
  int MapHeight() const override { return map_->MapHeight(); }
  const std::vector<engine::Ref<city::RoadTile>>& Map() const override { return map_->Map(); }
  city::RoadTile* GetTile(int x, int y) const override { return map_->GetTile(x, y); }
  city::RoadTile* GetTile(glm::ivec2 v) const override { return map_->GetTile(v); }
  bool IsOutOfMap(int x, int y) const override { return map_->IsOutOfMap(x, y); }
  bool HasTile(int x, int y) const override { return map_->HasTile(x, y); }
  city::RoadTile* GetRandomTile(const city::RoadTile* current) const override {
    // The count before this draw is the script index: with one scripted tile, draw 0 returns it
    // and draw 1 falls through to the real map. An empty script leaves the choice to the real map
    // from the start.
    const auto index = static_cast<std::size_t>(draws++);
    return index < script.size() ? script[index] : map_->GetRandomTile(current);
  }
  city::RoadTile* GetTileFromPosition(const glm::vec3& position) const override {
    return map_->GetTileFromPosition(position);
  }

 private:
  const city::CityRoadMap* map_;
};

// Rows as seen from above (last row is map y 0): '-' road, '+' junction, '.' none.
class MapTest : public testing::SceneTest {
 protected:
  void Build(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    std::vector<city::RoadTile*> tiles;
    for (int row = 0; row < height; ++row) {
      const std::string& line = rows[static_cast<std::size_t>(row)];
      for (int x = 0; x < static_cast<int>(line.size()); ++x) {
        const char c = line[static_cast<std::size_t>(x)];
        if (c == '.') continue;
        engine::SceneObject& object = Create("tile");
        // Tiles sit 24 units apart, and rows count downwards while map y counts upwards: with 4
        // rows, row 0 lands at z = 72, which is map y 3.
        object.GetTransform().SetPosition(
            {24.0f * static_cast<float>(x), 0.0f, 24.0f * static_cast<float>(height - 1 - row)});
        auto& tile = object.AddComponent<city::RoadTile>();
        tile.isCross = c == '+';
        tiles.push_back(&tile);
      }
    }
    map_ = std::make_unique<city::CityRoadMap>(tiles, engine_.GetRandom());
    scripted_ = std::make_unique<ScriptedMap>(*map_);
    navigation_ = std::make_unique<city::CityRoadNavigation>(*map_);
    center_ = std::make_unique<CityCarNavigationCenter>(*scripted_, *navigation_);
  }

  city::RoadTile* Tile(int x, int y) const { return map_->GetTile(x, y); }

  // Members are destroyed in reverse order, so scripted_ goes before the map_ it points to.
  std::unique_ptr<city::CityRoadMap> map_;
  std::unique_ptr<ScriptedMap> scripted_;
  std::unique_ptr<city::CityRoadNavigation> navigation_;
  std::unique_ptr<CityCarNavigationCenter> center_;
  RecordingCar car_;
};

// A loop with a spur whose end (5, 1) is a dead end.
//   y 3  +---+
//   y 2  -...-
//   y 1  -...+-
//   y 0  +---+
class CityCarNavigationCenterTest : public MapTest {
 protected:
  CityCarNavigationCenterTest() { Build({"+---+.", "-...-.", "-...+-", "+---+."}); }
};

TEST_F(CityCarNavigationCenterTest, ACarHalfwayBetweenTwoTilesStartsFromTheFirstInRowMajorOrder) {
  // At x = 12 the car is equally far from the tiles at x = 0 and x = 24, so the tie rule decides
  // the start.
  car_.position = {12.0f, 0.0f, 0.0f};  // between (0, 0) and (1, 0)
  car_.forward = engine::kRight;
  center_->RequestPath(car_, {2, 3});
  ASSERT_EQ(car_.routes.size(), 1u);
  const auto& route = car_.routes.front();
  EXPECT_EQ(route.front(), Tile(0, 0));
  EXPECT_EQ(route.back(), Tile(2, 3));
  EXPECT_THROW(center_->RequestPath(car_, {1, 1}), std::invalid_argument);  // an empty cell
}

TEST_F(CityCarNavigationCenterTest, RandomRoutesReachTheirDestinationAndNeverEndInADeadEnd) {
  car_.position = Tile(1, 0)->Position();
  car_.forward = engine::kRight;
  for (int i = 0; i < 40; ++i) center_->RequestRandomPath(car_);
  for (const auto& route : car_.routes) {
    // The check below reads the last tile but one, so a shorter route must stop the test here.
    ASSERT_GE(route.size(), 2u);
    EXPECT_NE(route.back(), Tile(5, 1));  // the dead end
    EXPECT_FALSE(route.back()->IsCross());
    const glm::ivec2 d = route.back()->MapCoordinates() - route[route.size() - 2]->MapCoordinates();
    // The last step goes to a direct neighbour: one cell along x or y, not a diagonal or a jump.
    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1);
  }
}

TEST_F(CityCarNavigationCenterTest, ACarFacingIntoADeadEndIsRoutedBackOut) {
  // (4, 1) is the only neighbour of this tile, so the way out lies behind a car that faces right.
  car_.position = Tile(5, 1)->Position();
  car_.forward = engine::kRight;
  center_->RequestRandomPath(car_);
  ASSERT_EQ(car_.routes.size(), 1u);
  const auto& route = car_.routes.front();
  ASSERT_GE(route.size(), 2u);
  EXPECT_EQ(route[0], Tile(5, 1));
  EXPECT_EQ(route[1], Tile(4, 1));
}

// A road with two bends, (0, 0) and (2, 2), between two junctions.
//   y 2  +--
//   y 1  -.-
//   y 0  --+
class BendTest : public MapTest {
 protected:
  BendTest() { Build({"+--", "-.-", "--+"}); }
};

// Each destination is scripted as the first draw. A centre that rejected it would draw again,
// which shows in the count even if it came back to the same tile.
TEST_F(BendTest, ARouteThatReachesItsDestinationIsTakenAsDrawnEvenOnABend) {
  struct Case {
    const char* what;
    glm::ivec2 from;
    glm::vec3 forward;
    glm::ivec2 to;
  };
  const Case cases[] = {
      {"ends on a bend", {1, 2}, engine::kLeft, {0, 0}},
      {"ends on the other bend", {1, 0}, engine::kRight, {2, 2}},
      {"ends before a junction", {2, 1}, engine::kForward, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's route, so that the size of 1 and front() below refer to this case.
    car_.routes.clear();
    car_.position = Tile(c.from.x, c.from.y)->Position();
    car_.forward = c.forward;
    // The count doubles as the script index, so it must return to 0 or the scripted tile would be
    // skipped.
    scripted_->draws = 0;
    scripted_->script = {Tile(c.to.x, c.to.y)};
    center_->RequestRandomPath(car_);
    ASSERT_EQ(car_.routes.size(), 1u);
    EXPECT_EQ(car_.routes.front().back(), Tile(c.to.x, c.to.y));
    EXPECT_EQ(scripted_->draws, 1) << "no extra random draw";
  }
}

}  // namespace
}  // namespace game::vehicles
