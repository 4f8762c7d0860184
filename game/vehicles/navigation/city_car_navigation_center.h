#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/di/hooks.h"
#include "game/city/road_map.h"
#include "game/city/road_navigation.h"

namespace game::vehicles {

class ICityCar;

// Gives cars routes of tiles. Both requests load the route into the car synchronously.
class ICityCarNavigationCenter {
 public:
  virtual ~ICityCarNavigationCenter() = default;
  // From the car's tile to a random ordinary tile.
  virtual void RequestRandomPath(ICityCar& carView) = 0;
  // From the car's tile to the tile at map coordinates `to`.
  virtual void RequestPath(ICityCar& carView, glm::ivec2 to) = 0;
};

class CityCarNavigationCenter : public ICityCarNavigationCenter {
 public:
  using Dependencies = engine::di::Types<city::ICityRoadMap, city::IRoadNavigation>;
  using Interfaces = engine::di::Types<ICityCarNavigationCenter>;

  CityCarNavigationCenter(city::ICityRoadMap& cityRoadMap, city::IRoadNavigation& roadNavigation);

  // The greedy walk's route to one random destination, taken as drawn (a bend or a junction
  // ahead of its end included). Mended: a route that does not reach its destination (its last
  // two tiles are not neighbours) or that ends in a dead end (no way on but back) is replaced
  // by a route to another destination, kRandomRouteAttempts draws in all (the last one is
  // taken when it reaches). When no walk reaches, the car stands in a dead end facing its end,
  // and a walk leaving backwards is taken; failing that the last route is loaded as it is.
  void RequestRandomPath(ICityCar& carView) override;

  static constexpr int kRandomRouteAttempts = 8;
  // Throws std::invalid_argument when `to` names an empty cell.
  void RequestPath(ICityCar& carView, glm::ivec2 to) override;

  // Routes requested so far (both kinds), for benches and tests.
  std::uint64_t RequestCount() const { return requests_; }

 private:
  city::ICityRoadMap* cityRoadMap_;
  city::IRoadNavigation* roadNavigation_;
  std::uint64_t requests_ = 0;
};

}  // namespace game::vehicles
