/*
 * Answers route requests by handing them to a RoadTilePathFinder built on the given IRoadMap, and
 * returns the path unchanged. Callers see only IRoadNavigation, so the search can be replaced here
 * without touching them.
 */
#pragma once

#include "engine/di/hooks.h"
#include "game/city/road_navigation.h"
#include "game/city/road_tile_path_finder.h"

namespace game::city {

// The game scene's single route service.
class CityRoadNavigation : public IRoadNavigation {
 public:
  using Dependencies = engine::di::Types<IRoadMap>;
  using Interfaces = engine::di::Types<IRoadNavigation>;

  explicit CityRoadNavigation(IRoadMap& roadMap) : roadTilePathFinder_(roadMap) {}

  std::vector<RoadTile*> CalculateTileGraph(RoadTile* fromTile, RoadTile* toTile,
                                            glm::ivec2 direction) override {
    return roadTilePathFinder_.GetPath(fromTile, toTile, direction);
  }

 private:
  RoadTilePathFinder roadTilePathFinder_;
};

}  // namespace game::city
