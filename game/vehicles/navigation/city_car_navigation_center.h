#pragma once

#include <glm/vec2.hpp>

namespace game::city {
class ICityRoadMap;
class IRoadNavigation;
}  // namespace game::city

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
  CityCarNavigationCenter(city::ICityRoadMap& cityRoadMap, city::IRoadNavigation& roadNavigation);

  // The greedy walk's route to a random destination. Dead-end tiles are passed over as
  // destinations (a car could not walk out again), and a walk that does not reach its
  // destination (its last two tiles are not neighbours) is tried again leaving backwards,
  // then with another destination, kRandomRouteAttempts in all; the last route is loaded
  // either way.
  void RequestRandomPath(ICityCar& carView) override;

  static constexpr int kRandomRouteAttempts = 8;
  // Throws std::invalid_argument when `to` names an empty cell.
  void RequestPath(ICityCar& carView, glm::ivec2 to) override;

 private:
  city::ICityRoadMap* cityRoadMap_;
  city::IRoadNavigation* roadNavigation_;
};

}  // namespace game::vehicles
