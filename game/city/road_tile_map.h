#pragma once

#include <cstdint>
#include <vector>

#include "game/city/road_map.h"

namespace game::city {

// The grid built once from the city's tiles. The cell of a tile is its centre's offset from
// the lowest x and z of all centres in TILE_SIZE steps, rounded to the nearest integer.
// Building it also names each tile's object "X:{x} Y:{y}", moves it to sibling position
// x + y * width, colours its outline blue and writes its map coordinates.
class RoadTileMap : public IRoadMap {
 public:
  // Throws std::invalid_argument when `tiles` holds no live tile.
  explicit RoadTileMap(const std::vector<RoadTile*>& tiles);

  int MapWidth() const override { return width_; }
  int MapHeight() const override { return height_; }
  const std::vector<engine::Ref<RoadTile>>& Map() const override { return graph_; }
  RoadTile* GetTile(int x, int y) const override;
  RoadTile* GetTile(glm::ivec2 v) const override { return GetTile(v.x, v.y); }
  bool IsOutOfMap(int x, int y) const override {
    return x < 0 || x >= width_ || y < 0 || y >= height_;
  }
  bool HasTile(int x, int y) const override;

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<engine::Ref<RoadTile>> graph_;
};

}  // namespace game::city
