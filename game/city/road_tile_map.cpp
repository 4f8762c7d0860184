/*
 * Places loose road tiles into a row-major grid by their world positions. The constructor makes
 * two passes, first for the extent and then for the cells, because the index of a cell depends on
 * the final width. Lookups afterwards only read the grid.
 */
#include "game/city/road_tile_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/scene/scene_object.h"
#include "game/city/road_tile.h"

namespace game::city {
namespace {

// Nearest integer, halves to even.
int RoundToInt(float v) {
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace

RoadTileMap::RoadTileMap(const std::vector<RoadTile*>& tiles) {
  float minX = std::numeric_limits<float>::max();
  float minZ = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  float maxZ = std::numeric_limits<float>::lowest();
  bool any = false;
  for (const RoadTile* tile : tiles) {
    if (tile == nullptr) continue;
    const glm::vec3 p = tile->Position();
    minX = std::min(minX, p.x);
    minZ = std::min(minZ, p.z);
    maxX = std::max(maxX, p.x);
    maxZ = std::max(maxZ, p.z);
    any = true;
  }
  // Without a tile the extents still hold their extreme starting values, and no grid size can be
  // derived from them.
  if (!any)
    throw std::invalid_argument("RoadTileMap: the city has no road tiles to build a grid from");

  // The added 1 counts tiles instead of the gaps between them: centres from -24 to 48 span 72,
  // which is 3 gaps and 4 tiles.
  width_ = RoundToInt((maxX - minX) / RoadTile::TILE_SIZE + 1.0f);
  height_ = RoundToInt((maxZ - minZ) / RoadTile::TILE_SIZE + 1.0f);
  graph_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), nullptr);

  const glm::vec3 origin(minX, 0.0f, minZ);
  for (RoadTile* tile : tiles) {
    if (tile == nullptr) continue;
    const glm::vec3 d = (tile->Position() - origin) / RoadTile::TILE_SIZE;
    const int x = RoundToInt(d.x);
    const int y = RoundToInt(d.z);
    const int index = x + y * width_;
    // If two tiles round to the same cell, the later one in the list takes it.
    graph_[static_cast<std::size_t>(index)] = tile;
    tile->SetDrawColor(kBlue);
    tile->SetMapCoordinates(x, y);
    tile->Object().SetName(fmt::format("X:{0} Y:{1}", x, y));
    tile->GetTransform().SetSiblingIndex(index);
  }
}

RoadTile* RoadTileMap::GetTile(int x, int y) const {
  // The index alone can't reveal a bad x: in a grid 4 wide, cell (4, 0) would give index 4, which
  // is cell (0, 1).
  if (IsOutOfMap(x, y)) {
    throw std::out_of_range(fmt::format("GetTile: cell ({}, {}) is outside the {} x {} road grid",
                                        x, y, width_, height_));
  }
  return graph_[static_cast<std::size_t>(x + y * width_)].Get();
}

bool RoadTileMap::HasTile(int x, int y) const {
  // The bounds test has to come first, as it keeps the index inside the grid.
  return !IsOutOfMap(x, y) && graph_[static_cast<std::size_t>(x + y * width_)].Alive();
}

}  // namespace game::city
