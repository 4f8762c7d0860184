#include "game/vehicles/navigation/city_car_navigation_center.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/city/road_map.h"
#include "game/city/road_navigation.h"
#include "game/city/road_tile.h"
#include "game/vehicles/car/city_car.h"

namespace game::vehicles {
namespace {

city::RoadTile& TileUnder(const city::ICityRoadMap& map, const ICityCar& car) {
  city::RoadTile* tile = map.GetTileFromPosition(car.Position());
  if (tile == nullptr) throw std::logic_error("route requested on a city without tiles");
  return *tile;
}

bool IsDeadEnd(const city::IRoadMap& map, const city::RoadTile& tile) {
  int neighbours = 0;
  for (const glm::ivec2 d : {glm::ivec2{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
    neighbours += map.HasTile(tile.X() + d.x, tile.Y() + d.y) ? 1 : 0;
  }
  return neighbours <= 1;
}

// The walk reached its destination: the last two tiles are grid neighbours.
bool Reaches(const std::vector<city::RoadTile*>& route) {
  if (route.size() < 2) return true;
  const glm::ivec2 d =
      route[route.size() - 1]->MapCoordinates() - route[route.size() - 2]->MapCoordinates();
  return std::abs(d.x) + std::abs(d.y) == 1;
}

}  // namespace

CityCarNavigationCenter::CityCarNavigationCenter(city::ICityRoadMap& cityRoadMap,
                                                 city::IRoadNavigation& roadNavigation)
    : cityRoadMap_(&cityRoadMap), roadNavigation_(&roadNavigation) {}

void CityCarNavigationCenter::RequestRandomPath(ICityCar& carView) {
  city::RoadTile& current = TileUnder(*cityRoadMap_, carView);
  const glm::ivec2 heading = carView.CarDirection();
  std::vector<city::RoadTile*> route;
  // A walk that cannot reach its destination (a dead end, the step limit) would join its
  // last tile straight to the destination across empty cells, and a car that ends in a dead
  // end cannot walk out of it; such routes are replaced while attempts are left.
  for (int attempt = 0; attempt < kRandomRouteAttempts; ++attempt) {
    const bool last = attempt + 1 == kRandomRouteAttempts;
    city::RoadTile* destination = cityRoadMap_->GetRandomTile(&current);
    if (!last && IsDeadEnd(*cityRoadMap_, *destination)) continue;
    route = roadNavigation_->CalculateTileGraph(&current, destination, heading);
    if (Reaches(route)) break;
    std::vector<city::RoadTile*> back =
        roadNavigation_->CalculateTileGraph(&current, destination, -heading);
    if (Reaches(back)) {
      route = std::move(back);
      break;
    }
  }
  if (!Reaches(route)) {
    engine::log::Warning("no random route from tile ({}, {}) reaches its destination", current.X(),
                         current.Y());
  }
  carView.LoadCarPath(route);
}

void CityCarNavigationCenter::RequestPath(ICityCar& carView, glm::ivec2 to) {
  city::RoadTile& current = TileUnder(*cityRoadMap_, carView);
  city::RoadTile* destination = cityRoadMap_->GetTile(to);
  if (destination == nullptr) {
    throw std::invalid_argument(fmt::format("no road tile at ({}, {})", to.x, to.y));
  }
  carView.LoadCarPath(
      roadNavigation_->CalculateTileGraph(&current, destination, carView.CarDirection()));
}

}  // namespace game::vehicles
