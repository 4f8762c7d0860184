#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace game::city {

class RoadTile;

// The route service: a list of tiles from `fromTile` to `toTile` for a car heading in
// `direction` (an integer unit 2-vector in map coordinates, or zero).
class IRoadNavigation {
 public:
  virtual ~IRoadNavigation() = default;
  virtual std::vector<RoadTile*> CalculateTileGraph(RoadTile* fromTile, RoadTile* toTile,
                                                    glm::ivec2 direction) = 0;
};

}  // namespace game::city
