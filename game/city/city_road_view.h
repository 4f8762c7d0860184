#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace game::city {

class RoadTile;

// The root of the city's tiles. The tile list is gathered from the hierarchy beneath the
// view's object (inactive objects included, hierarchy order) when the city is authored or
// changed, and kept as it was gathered.
class CityRoadView : public engine::Component {
 public:
  const std::vector<RoadTile*>& CityRoadTiles() const { return cityRoadTiles; }

  // Re-reads the tiles beneath the view's object.
  void GatherTiles();

  std::vector<RoadTile*> cityRoadTiles;
};

}  // namespace game::city
