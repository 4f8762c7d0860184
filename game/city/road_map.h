#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/ref.h"

namespace game::city {

class RoadTile;

// The tile grid. Cell (x, y) is at index x + y * MapWidth(); map x runs along world x and
// map y along world z. Empty cells hold no tile.
class IRoadMap {
 public:
  virtual ~IRoadMap() = default;

  virtual int MapWidth() const = 0;
  virtual int MapHeight() const = 0;
  virtual const std::vector<engine::Ref<RoadTile>>& Map() const = 0;
  // The tile in the cell, or null for an empty cell. Throws std::out_of_range for a cell
  // outside the grid.
  virtual RoadTile* GetTile(int x, int y) const = 0;
  virtual RoadTile* GetTile(glm::ivec2 v) const = 0;
  virtual bool IsOutOfMap(int x, int y) const = 0;
  // Inside the grid and holding a live tile.
  virtual bool HasTile(int x, int y) const = 0;
};

// What the rest of the game asks of the city.
class ICityRoadMap : public IRoadMap {
 public:
  // A uniformly random live tile that is neither a junction nor `currentTile`. Throws
  // std::runtime_error when no tile qualifies.
  virtual RoadTile* GetRandomTile(const RoadTile* currentTile) const = 0;
  // The tile whose centre is nearest to `position` (the first in row-major order on a tie),
  // or null when the grid holds no live tile.
  virtual RoadTile* GetTileFromPosition(const glm::vec3& position) const = 0;
};

}  // namespace game::city
