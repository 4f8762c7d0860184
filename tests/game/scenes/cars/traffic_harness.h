/*
 * Sets up an engine with the built city, its road map, road navigation and navigation centre, and
 * adds traffic cars that request a new random route on each arrival. The constructor loads the
 * scene first, because everything after it is built on the resulting city. Cars are added through
 * AddCar, directly or in bulk through AddCars, and then move as the caller runs engine frames.
 * OnRoad and DistanceToPath let tests judge where a car is.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/city/city_road_map.h"
#include "game/city/city_road_navigation.h"
#include "game/city/road_tile.h"
#include "game/scenes/cars/car_templates.h"
#include "game/scenes/cars/tile_trackers.h"
#include "game/scenes/city/city_builder.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/navigation/car_agent_navigation.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"

namespace game::scenes::testing {

// The shipped city with tile trackers and the navigation centre, into which tests and
// benchmarks put traffic cars that roam random routes (a new one on every arrival), as the
// traffic centre does.
class TrafficHarness {
 public:
  // The view and navigation pointers refer to components of the built car and own nothing. The
  // arrival handler keeps a reference to this struct, so it must stay at its address.
  struct Car {
    BuiltCar built;
    vehicles::CarView* view = nullptr;
    vehicles::CarAgentNavigation* navigation = nullptr;
    int arrivals = 0;
  };

  explicit TrafficHarness(std::uint64_t seed = 1)
      : engine_(Options(seed)), models_(LoadCarModels(CarModelsFile(NF_CONTENT_DIR))) {
    // The callback captures this and fills city_, so the harness must not move while the scene can
    // still be loaded.
    engine_.Scenes().RegisterScene("Traffic", [this](engine::Scene& scene) {
      city_ = BuildCity(scene);
      AddTileTrackers(city_);
    });
    scene_ = engine_.Scenes().LoadScene("Traffic");
    // Dereferences the view that the scene callback has just stored, so this cannot come before
    // LoadScene.
    map_ = std::make_unique<city::CityRoadMap>(*city_.view);
    roads_ = std::make_unique<city::CityRoadNavigation>(*map_);
    center_ = std::make_unique<vehicles::CityCarNavigationCenter>(*map_, *roads_);
  }

  engine::Engine& GetEngine() { return engine_; }
  engine::Scene& GetScene() { return *scene_; }
  const BuiltCity& City() const { return city_; }
  const CarModels& Models() const { return models_; }
  city::CityRoadMap& Map() { return *map_; }
  vehicles::CityCarNavigationCenter& Center() { return *center_; }
  std::vector<std::unique_ptr<Car>>& Cars() { return cars_; }

  // Ordinary tiles in the middle of a straight road, and the axis along it.
  std::vector<std::pair<city::RoadTile*, glm::ivec2>> StraightTiles() const {
    std::vector<std::pair<city::RoadTile*, glm::ivec2>> out;
    for (const CityTile& t : city_.tiles) {
      // Crossings are left out. Of the rest, a tile counts for an axis when both neighbours along
      // it exist: (5, 3) needs (4, 3) and (6, 3) for the x axis. A bend gives no entry, and a tile
      // with neighbours on both axes gives two.
      if (t.tile->IsCross()) continue;
      const int x = t.tile->X();
      const int y = t.tile->Y();
      if (map_->HasTile(x - 1, y) && map_->HasTile(x + 1, y)) out.push_back({t.tile, {1, 0}});
      if (map_->HasTile(x, y - 1) && map_->HasTile(x, y + 1)) out.push_back({t.tile, {0, 1}});
    }
    return out;
  }

  // A traffic car in the right-hand lane of `tile` facing `heading`, driving at `speed`
  // (km/h) from its first random route on.
  Car& AddCar(const TrafficCarModel& model, const city::RoadTile& tile, glm::ivec2 heading,
              float speed) {
    // Allocated on its own so that the address captured by the handler stays valid when cars_
    // grows.
    auto car = std::make_unique<Car>();
    {
      engine::SceneManager::Batch batch(engine_.Scenes());
      car->built = BuildTrafficCar(*scene_, model);
      // Turns the heading by a quarter to its right: heading (0, 1) shifts the car by ROAD_WIDTH
      // along +x, heading (1, 0) along -z.
      const glm::vec3 lane =
          glm::vec3(static_cast<float>(heading.y), 0.0f, static_cast<float>(-heading.x)) *
          city::RoadTile::ROAD_WIDTH;
      car->built.root->GetTransform().SetPositionAndRotation(
          tile.Position() + lane + glm::vec3(0.0f, kSpawnHeight, 0.0f), HeadingRotation(heading));
    }
    Car& added = *car;
    added.view = added.built.body->Attached<vehicles::CarView>();
    added.navigation = added.built.root->Attached<vehicles::CarAgentNavigation>();
    added.view->ChangeMaxSpeed(speed);
    added.view->ChangeActiveSpeed(speed);
    // Subscribed before the first route is requested, so no arrival is missed. The count rises
    // before the next route is requested.
    added.view->onCarArrived.Add([this, &added] {
      ++added.arrivals;
      center_->RequestRandomPath(*added.view);
    });
    // Moving the pointer leaves the car where it is, so the reference stays valid.
    cars_.push_back(std::move(car));
    added.view->CarEngineStart();
    center_->RequestRandomPath(*added.view);
    return added;
  }

  // `count` cars of the models in turn on distinct straight tiles, speeds spread over
  // [minSpeed, maxSpeed].
  void AddCars(int count, float minSpeed, float maxSpeed) {
    auto tiles = StraightTiles();
    engine::Random& random = engine_.GetRandom();
    // Stops early when the straight tiles run out, so fewer than count cars may be added.
    for (int i = 0; i < count && !tiles.empty(); ++i) {
      // The result is used as an index, which relies on the upper bound being exclusive.
      const int pick = random.Range(0, static_cast<int>(tiles.size()));
      // Copies the entry, since the erase below would invalidate a reference into the vector.
      auto [tile, axis] = tiles[static_cast<std::size_t>(pick)];
      tiles.erase(tiles.begin() + pick);
      // Also drops the same tile's entry for the other axis, so no two cars start on one tile.
      std::erase_if(tiles, [taken = tile](const auto& t) { return t.first == taken; });
      const glm::ivec2 heading = random.Range(0, 2) == 1 ? axis : -axis;
      // With four models, the car with i = 5 takes model 1.
      const auto& model = models_.traffic[static_cast<std::size_t>(i) % models_.traffic.size()];
      AddCar(model, *tile, heading, random.Range(minSpeed, maxSpeed));
    }
  }

  // Whether a world position lies on a tile's square.
  bool OnRoad(const glm::vec3& p) const {
    const city::RoadTile* tile = map_->GetTileFromPosition(p);
    if (tile == nullptr) return false;
    const glm::vec3 d = p - tile->Position();
    constexpr float half = city::RoadTile::HALF_TILE_SIZE;
    // Edges count as road, and height is ignored, so a car in the air above a tile is still on it.
    return std::abs(d.x) <= half && std::abs(d.z) <= half;
  }

  static constexpr float kSpawnHeight = 0.6f;

 private:
  // Static because it runs in the member initialiser list, before the engine exists.
  static engine::EngineOptions Options(std::uint64_t seed) {
    engine::EngineOptions options;
    options.seed = seed;
    options.contentDir = NF_CONTENT_DIR;
    return options;
  }

  // Members are destroyed in reverse order, so the cars' records, the centre, the roads and the
  // map go before the engine whose scene they refer to.
  engine::Engine engine_;
  CarModels models_;
  engine::Scene* scene_ = nullptr;
  BuiltCity city_;
  std::unique_ptr<city::CityRoadMap> map_;
  std::unique_ptr<city::CityRoadNavigation> roads_;
  std::unique_ptr<vehicles::CityCarNavigationCenter> center_;
  std::vector<std::unique_ptr<Car>> cars_;
};

// Horizontal distance from `p` to the polyline `path`.
inline float DistanceToPath(const glm::vec3& p, const std::vector<glm::vec3>& path) {
  // Also the result for a path of fewer than two points, which has no segment to measure.
  float best = 1e9f;
  const glm::vec2 q{p.x, p.z};
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const glm::vec2 a{path[i].x, path[i].z};
    const glm::vec2 b{path[i + 1].x, path[i + 1].z};
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Position of the nearest point along the segment, held between its ends. For a segment from
    // (0, 0) to (10, 0) and a point (13, 4), 1.3 becomes 1 and the distance is 5. A segment of
    // zero length is treated as its start point.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

}  // namespace game::scenes::testing
