#pragma once

#include "engine/di/hooks.h"
#include "game/city/city_road_view.h"
#include "game/city/road_map.h"
#include "game/city/road_tile_map.h"

namespace engine {
class Random;
}

namespace game::city {

// The city map service of the game scene: the grid built from the view's tiles when it is
// made, and the queries the navigation, spawning and order loop need.
class CityRoadMap : public ICityRoadMap {
 public:
  using Dependencies = engine::di::Types<CityRoadView>;
  using Interfaces = engine::di::Types<ICityRoadMap, IRoadMap>;

  // Random choices use the current engine's generator.
  explicit CityRoadMap(CityRoadView& view);
  CityRoadMap(const std::vector<RoadTile*>& tiles, engine::Random& random);

  int MapWidth() const override { return roadTileMap_.MapWidth(); }
  int MapHeight() const override { return roadTileMap_.MapHeight(); }
  const std::vector<engine::Ref<RoadTile>>& Map() const override { return roadTileMap_.Map(); }
  RoadTile* GetTile(int x, int y) const override { return roadTileMap_.GetTile(x, y); }
  RoadTile* GetTile(glm::ivec2 v) const override { return roadTileMap_.GetTile(v); }
  bool IsOutOfMap(int x, int y) const override { return roadTileMap_.IsOutOfMap(x, y); }
  bool HasTile(int x, int y) const override { return roadTileMap_.HasTile(x, y); }

  RoadTile* GetRandomTile(const RoadTile* currentTile) const override;
  RoadTile* GetTileFromPosition(const glm::vec3& position) const override;

 private:
  engine::Random& RandomSource() const;

  RoadTileMap roadTileMap_;
  engine::Random* random_ = nullptr;
};

}  // namespace game::city
