/*
 * Chooses a free road tile and a car template at random, creates the car and sets it down in its
 * lane. TrySpawnCar drives this: it drops outdated entries from the list of recent spawns,
 * collects candidates through FreeTiles, and records the chosen tile so that the next call avoids
 * it. FreeTiles combines each tile's own car count with that list, so two spawns in quick
 * succession do not land on the same tile.
 */
#include "game/vehicles/traffic/car_spawner.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/di/container.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/city/road_map.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/car_view.h"

namespace game::vehicles {

CarView* CarViewFactory::Create(const std::string& templateName) {
  engine::SceneObject& root = container_->InstantiateTemplate(templateName);
  CarView* car = root.Attached<CarView>();
  if (car == nullptr) root.Manager().Destroy(root);
  return car;
}

SpawnPlacement PlaceOnTile(const city::IRoadMap& map, const city::RoadTile& tile, int d) {
  const int x = tile.X();
  const int y = tile.Y();
  SpawnPlacement p;
  if (map.HasTile(x - 1, y) && map.HasTile(x + 1, y)) {
    p.heading = {d, 0};
    p.yaw = static_cast<float>(d) * 90.0f;
  } else {
    p.heading = {0, d};
    p.yaw = d < 0 ? 180.0f : 0.0f;
  }
  // Turns the heading a quarter to get the sideways direction of the lane. Heading (1, 0) with yaw
  // 90 gives (0, 0, -1), and heading (0, -1) with yaw 180 gives (-1, 0, 0), so opposite directions
  // use opposite sides of the centre line.
  const glm::vec3 lane(static_cast<float>(p.heading.y), 0.0f, static_cast<float>(-p.heading.x));
  p.position = tile.Position() + lane * city::RoadTile::ROAD_WIDTH;
  p.rotation = engine::Euler(0.0f, p.yaw, 0.0f);
  return p;
}

CarSpawnerController::CarSpawnerController(CarSpawnerView& view, CarViewFactory& factory,
                                           city::IRoadMap& roadMap)
    : view_(&view), factory_(&factory), roadMap_(&roadMap) {}

bool CarSpawnerController::RecentlyTaken(const city::RoadTile& tile) const {
  const double now = view_->GetEngine().GetClock().Time();
  return std::any_of(recent_.begin(), recent_.end(), [&](const RecentSpawn& r) {
    // A car destroyed early frees its tile at once, without waiting for the time to pass.
    return r.tile == &tile && r.car.Alive() && now - r.time < kRecentSpawnSeconds;
  });
}

std::vector<city::RoadTile*> CarSpawnerController::FreeTiles() const {
  std::vector<city::RoadTile*> out;
  for (const engine::Ref<city::RoadTile>& ref : roadMap_->Map()) {
    city::RoadTile* tile = ref.Get();
    if (tile == nullptr || tile->IsCross() || tile->CarsOnTile() != 0) continue;
    if (RecentlyTaken(*tile)) continue;
    out.push_back(tile);
  }
  return out;
}

bool CarSpawnerController::TrySpawnCar(CarView*& carView) {
  carView = nullptr;
  const double now = view_->GetEngine().GetClock().Time();
  // FreeTiles applies the same limits itself, so this only keeps the list from growing.
  std::erase_if(recent_, [&](const RecentSpawn& r) {
    return !r.car.Alive() || now - r.time >= kRecentSpawnSeconds;
  });
  const std::vector<city::RoadTile*> candidates = FreeTiles();
  if (candidates.empty() || view_->Cars().empty()) return false;
  engine::Random& random = view_->GetEngine().GetRandom();
  const auto& templates = view_->Cars();
  const std::string& name =
      templates[static_cast<std::size_t>(random.Range(0, static_cast<int>(templates.size())))];
  CarView* car = factory_->Create(name);
  const city::RoadTile& tile =
      *candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
  // The draw yields 0 or 1, mapped to -1 and +1. Tile and direction are drawn before the null
  // check, so a failed creation uses as many random numbers as a successful one.
  const int d = random.Range(0, 2) == 1 ? 1 : -1;
  if (car == nullptr) return false;
  const SpawnPlacement placement = PlaceOnTile(*roadMap_, tile, d);
  car->GetTransform().SetPositionAndRotation(
      placement.position + glm::vec3(0.0f, view_->spawnHeight, 0.0f), placement.rotation);
  recent_.push_back({&tile, engine::Ref<CarView>(car), now});
  carView = car;
  return true;
}

void CarSpawnerController::RemoveCar(CarView& carView) {
  carView.Object().Manager().Destroy(carView.Object());
}

}  // namespace game::vehicles
