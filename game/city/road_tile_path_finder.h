#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "game/city/road_map.h"

namespace game::city {

class RoadTile;

// A bounded greedy walk over the grid, not a shortest-path search: at every tile it steps
// to the neighbour nearest the destination, never straight back, for at most MAX_STEPS steps.
class RoadTilePathFinder {
 public:
  static constexpr int MAX_STEPS = 50;

  // Search order: up, down, right, left.
  static constexpr std::array<glm::ivec2, 4> SearchDirections{glm::ivec2{0, 1}, glm::ivec2{0, -1},
                                                              glm::ivec2{1, 0}, glm::ivec2{-1, 0}};

  // Remaining candidate directions of one step.
  struct Directions {
    std::array<glm::ivec2, 4> items{};
    std::size_t count = 0;

    void Remove(std::size_t index);
  };

  explicit RoadTilePathFinder(const IRoadMap& roadMap) : roadMap_(&roadMap) {}

  // The route: starts with `from`, ends with `to`, at most MAX_STEPS + 1 tiles. When the walk
  // stops short (dead end or step limit) the last two tiles are not neighbours.
  // Throws std::invalid_argument for a null `from` or `to`.
  std::vector<RoadTile*> GetPath(RoadTile* from, RoadTile* to, glm::ivec2 startDirection) const;

  // One step from `from` with heading `startDirection`: writes the chosen neighbour and the
  // direction taken; true when the walk goes on (a tile is there and it is not `to`).
  bool CalculatePath(const RoadTile& from, const RoadTile* to, glm::ivec2 startDirection,
                     RoadTile*& tile, glm::ivec2& dir) const;
  // Drops the directions that lead off the grid or to an empty cell.
  void ClampEmptyDirections(const RoadTile& from, Directions& searchDirections) const;
  // The direction whose neighbour is nearest `to`; on a tie the one examined first, going
  // from the last candidate to the first.
  static glm::ivec2 GetClosestSearchDirection(const RoadTile& from, const RoadTile& to,
                                              const Directions& remainDirections);

 private:
  const IRoadMap* roadMap_;
};

}  // namespace game::city
