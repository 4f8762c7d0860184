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

// The destination is not a dead end: it has a way on other than the tile the route came from.
bool CanGoOn(const city::IRoadMap& map, const std::vector<city::RoadTile*>& route) {
  if (route.size() < 2) return true;
  const glm::ivec2 last = route[route.size() - 1]->MapCoordinates();
  const glm::ivec2 previous = route[route.size() - 2]->MapCoordinates();
  for (const glm::ivec2 d : {glm::ivec2{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
    const glm::ivec2 cell = last + d;
    if (cell != previous && !map.IsOutOfMap(cell.x, cell.y) && map.HasTile(cell.x, cell.y)) {
      return true;
    }
  }
  return false;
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
  ++requests_;
  city::RoadTile& current = TileUnder(*cityRoadMap_, carView);
  const glm::ivec2 heading = carView.CarDirection();
  // The drawn route is taken as it is, unless it is broken: a walk that cannot reach its
  // destination (a dead end, the step limit) would join its last tile straight to the
  // destination across empty cells, and a route into a dead end leaves the car facing a wall
  // (its next walk from there cuts across empty cells too). Only those are drawn again.
  std::vector<city::RoadTile*> destinations;
  std::vector<city::RoadTile*> route;
  for (int attempt = 0; attempt < kRandomRouteAttempts; ++attempt) {
    const bool last = attempt + 1 == kRandomRouteAttempts;
    city::RoadTile* destination = cityRoadMap_->GetRandomTile(&current);
    destinations.push_back(destination);
    route = roadNavigation_->CalculateTileGraph(&current, destination, heading);
    if (Reaches(route) && (last || CanGoOn(*cityRoadMap_, route))) {
      carView.LoadCarPath(route);
      return;
    }
  }
  // No way on ahead: the car stands in a dead end, facing its end.
  for (city::RoadTile* destination : destinations) {
    std::vector<city::RoadTile*> back =
        roadNavigation_->CalculateTileGraph(&current, destination, -heading);
    if (Reaches(back)) {
      carView.LoadCarPath(back);
      return;
    }
  }
  engine::log::Warning("no random route from tile ({}, {}) reaches its destination", current.X(),
                       current.Y());
  carView.LoadCarPath(route);
}

void CityCarNavigationCenter::RequestPath(ICityCar& carView, glm::ivec2 to) {
  ++requests_;
  city::RoadTile& current = TileUnder(*cityRoadMap_, carView);
  city::RoadTile* destination = cityRoadMap_->GetTile(to);
  if (destination == nullptr) {
    throw std::invalid_argument(fmt::format("no road tile at ({}, {})", to.x, to.y));
  }
  carView.LoadCarPath(
      roadNavigation_->CalculateTileGraph(&current, destination, carView.CarDirection()));
}

}  // namespace game::vehicles
