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

// Rows as seen from above (last row is map y 0): '-' road, '+' junction, '.' none. A loop
// with a spur whose end (5, 1) is a dead end.
//   y 3  +---+
//   y 2  -...-
//   y 1  -...+-
//   y 0  +---+
class CityCarNavigationCenterTest : public testing::SceneTest {
 protected:
  CityCarNavigationCenterTest() {
    const std::vector<std::string> rows = {"+---+.", "-...-.", "-...+-", "+---+."};
    std::vector<city::RoadTile*> tiles;
    for (int row = 0; row < 4; ++row) {
      for (int x = 0; x < 6; ++x) {
        const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
        if (c == '.') continue;
        engine::SceneObject& object = Create("tile");
        object.GetTransform().SetPosition(
            {24.0f * static_cast<float>(x), 0.0f, 24.0f * static_cast<float>(3 - row)});
        auto& tile = object.AddComponent<city::RoadTile>();
        tile.isCross = c == '+';
        tiles.push_back(&tile);
      }
    }
    map_ = std::make_unique<city::CityRoadMap>(tiles, engine_.GetRandom());
    navigation_ = std::make_unique<city::CityRoadNavigation>(*map_);
    center_ = std::make_unique<CityCarNavigationCenter>(*map_, *navigation_);
  }

  city::RoadTile* Tile(int x, int y) const { return map_->GetTile(x, y); }

  std::unique_ptr<city::CityRoadMap> map_;
  std::unique_ptr<city::CityRoadNavigation> navigation_;
  std::unique_ptr<CityCarNavigationCenter> center_;
  RecordingCar car_;
};

TEST_F(CityCarNavigationCenterTest, ACarHalfwayBetweenTwoTilesStartsFromTheFirstInRowMajorOrder) {
  car_.position = {12.0f, 0.0f, 0.0f};  // between (0, 0) and (1, 0)
  car_.forward = engine::kRight;
  center_->RequestPath(car_, {2, 3});
  ASSERT_EQ(car_.routes.size(), 1u);
  const auto& route = car_.routes.front();
  EXPECT_EQ(route.front(), Tile(0, 0));
  EXPECT_EQ(route.back(), Tile(2, 3));
  EXPECT_THROW(center_->RequestPath(car_, {1, 1}), std::invalid_argument);  // an empty cell
}

TEST_F(CityCarNavigationCenterTest, RandomRoutesReachTheirDestinationAndEndWhereACarCanDriveOn) {
  car_.position = Tile(1, 0)->Position();
  car_.forward = engine::kRight;
  for (int i = 0; i < 40; ++i) center_->RequestRandomPath(car_);
  for (const auto& route : car_.routes) {
    ASSERT_GE(route.size(), 2u);
    EXPECT_NE(route.back(), Tile(5, 1));  // the dead end
    const glm::ivec2 ahead =
        route.back()->MapCoordinates() * 2 - route[route.size() - 2]->MapCoordinates();
    EXPECT_TRUE(map_->HasTile(ahead.x, ahead.y));
    EXPECT_FALSE(route.back()->IsCross());
    const glm::ivec2 d = route.back()->MapCoordinates() - route[route.size() - 2]->MapCoordinates();
    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1);
  }
}

TEST_F(CityCarNavigationCenterTest, ACarFacingIntoADeadEndIsRoutedBackOut) {
  car_.position = Tile(5, 1)->Position();
  car_.forward = engine::kRight;
  center_->RequestRandomPath(car_);
  ASSERT_EQ(car_.routes.size(), 1u);
  const auto& route = car_.routes.front();
  ASSERT_GE(route.size(), 2u);
  EXPECT_EQ(route[0], Tile(5, 1));
  EXPECT_EQ(route[1], Tile(4, 1));
}

}  // namespace
}  // namespace game::vehicles
