#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game::city {
class RoadTile;
}

namespace game::vehicles {

// What the navigation centre needs of a car.
class ICityCar {
 public:
  virtual ~ICityCar() = default;
  virtual glm::vec3 Position() const = 0;
  // Map heading, see CarDirectionFromForward.
  virtual glm::ivec2 CarDirection() const = 0;
  // Gives the car a route of tiles in driving order.
  virtual void LoadCarPath(const std::vector<city::RoadTile*>& tiles) = 0;
};

}  // namespace game::vehicles
