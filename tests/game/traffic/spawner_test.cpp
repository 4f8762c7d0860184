/*
 * Builds small cities from text maps and checks where cars are placed and which tiles may receive
 * one. Build creates the map, view, container, factory and spawner, and has to run before anything
 * else in the fixture is used. One test calls PlaceOnTile for chosen cells, while the others go
 * through TrySpawnCar and look at the cars it hands back.
 */
#include <set>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/di/container.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/city/city_road_map.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/traffic/car_spawner.h"
#include "tests/game/city/city_fixture.h"

namespace game::vehicles {
namespace {

// Rows seen from above, the last row is map y 0: '#' road, '+' junction.
class SpawnerTest : public city::testing::CityTest {
 protected:
  // The order follows the needs of each step: the map takes the tiles, the factory takes the
  // container, and the spawner takes the view, factory and map.
  void Build(const std::vector<std::string>& rows) {
    tiles_ = MakeCity(rows);
    map_ = std::make_unique<city::CityRoadMap>(tiles_, engine_.GetRandom());
    engine_.GetResources().RegisterTemplate(
        "Car", [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& car = scene.CreateObject("Car", parent);
          car.AddComponent<CarView>();
          return car;
        });
    view_ = &scene_->CreateObject("spawner").AddComponent<CarSpawnerView>();
    view_->cars = {"Car"};
    view_->spawnHeight = 0.5f;
    container_ = std::make_unique<engine::di::Container>(nullptr, scene_);
    factory_ = std::make_unique<CarViewFactory>(*container_);
    spawner_ = std::make_unique<CarSpawnerController>(*view_, *factory_, *map_);
  }

  // The cell must hold a road tile, since the pointer is used without a check.
  city::RoadTile& At(int x, int y) { return *map_->GetTile(x, y); }

  // Members are destroyed in reverse order, so the spawner goes before the factory, container and
  // map it was given.
  std::vector<city::RoadTile*> tiles_;
  std::unique_ptr<city::CityRoadMap> map_;
  CarSpawnerView* view_ = nullptr;
  std::unique_ptr<engine::di::Container> container_;
  std::unique_ptr<CarViewFactory> factory_;
  std::unique_ptr<CarSpawnerController> spawner_;
};

TEST_F(SpawnerTest, PlacementFollowsTheHorizontalRuleInTheRightHandLane) {
  Build({"###", "#.#", "#+#"});
  // The sign d picks the direction along the road, and offset is the lane's shift from the tile's
  // centre. The second part of heading runs along world z.
  struct Case {
    glm::ivec2 cell;
    int d;
    glm::ivec2 heading;
    float yaw;
    glm::vec3 offset;
  };
  const Case cases[] = {
      {{1, 2}, 1, {1, 0}, 90.0f, {0, 0, -3}}, {{1, 2}, -1, {-1, 0}, -90.0f, {0, 0, 3}},
      {{0, 1}, 1, {0, 1}, 0.0f, {3, 0, 0}},   {{0, 1}, -1, {0, -1}, 180.0f, {-3, 0, 0}},
      {{0, 2}, 1, {0, 1}, 0.0f, {3, 0, 0}},  // a corner has no two horizontal neighbours
  };
  for (const Case& c : cases) {
    const city::RoadTile& tile = At(c.cell.x, c.cell.y);
    const SpawnPlacement p = PlaceOnTile(*map_, tile, c.d);
    SCOPED_TRACE(testing::Message() << "cell " << c.cell.x << "," << c.cell.y << " d " << c.d);
    EXPECT_EQ(p.heading, c.heading);
    EXPECT_FLOAT_EQ(p.yaw, c.yaw);
    EXPECT_LT(glm::distance(p.position, tile.Position() + c.offset), 1e-4f);
    // The car faces its heading and the lane lies to its right.
    const glm::vec3 forward = p.rotation * glm::vec3(0, 0, 1);
    // For yaw 90 forward is +x and right is -z, so three units to the right give the offset (0, 0,
    // -3).
    const glm::vec3 right = p.rotation * glm::vec3(1, 0, 0);
    EXPECT_LT(glm::distance(forward, glm::vec3(c.heading.x, 0, c.heading.y)), 1e-4f);
    EXPECT_LT(glm::distance(right * 3.0f, c.offset), 1e-4f);
  }
}

TEST_F(SpawnerTest, CarsAppearOnlyOnFreeOrdinaryTiles) {
  Build({"##+##", "#...#", "#####"});
  At(0, 0).AddCarToTile();
  At(3, 0).AddCarToTile();
  // Two tiles hold a car and (2, 2) is the junction in the top row; all three differ, hence the
  // count of three below.
  const std::set<const city::RoadTile*> taken{&At(0, 0), &At(3, 0), &At(2, 2)};
  for (const city::RoadTile* tile : spawner_->FreeTiles()) EXPECT_EQ(taken.count(tile), 0u);
  EXPECT_EQ(spawner_->FreeTiles().size(), tiles_.size() - 3);

  // Many rounds, so that a tile wrongly offered by a random choice has a good chance to show up.
  for (int i = 0; i < 200; ++i) {
    CarView* car = nullptr;
    ASSERT_TRUE(spawner_->TrySpawnCar(car));
    ASSERT_NE(car, nullptr);
    const glm::vec3 at = car->GetTransform().Position();
    const city::RoadTile* tile = map_->GetTileFromPosition(at);
    EXPECT_EQ(taken.count(tile), 0u);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_NEAR(glm::distance(glm::vec3(at.x, 0, at.z), tile->Position()), 3.0f, 1e-4f);
    spawner_->RemoveCar(*car);
    engine_.RunFrame(1.0f);  // the tile counts as free again
  }
}

TEST_F(SpawnerTest, WithoutAFreeTileNoCarIsMadeAndAFreshSpawnTakesItsTile) {
  Build({"#+#"});
  CarView* car = nullptr;
  ASSERT_TRUE(spawner_->TrySpawnCar(car));
  ASSERT_TRUE(spawner_->TrySpawnCar(car)) << "two ordinary tiles";
  EXPECT_FALSE(spawner_->TrySpawnCar(car))
      << "both just got a car that the tile trackers have not seen yet";
  // The variable still held the second car before the call, so null shows that a refusal clears
  // it.
  EXPECT_EQ(car, nullptr);
  EXPECT_EQ(scene_->FindComponents<CarView>().size(), 2u);
}

}  // namespace
}  // namespace game::vehicles
