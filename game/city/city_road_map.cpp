/*
 * Answers two questions about the city grid: a random ordinary road tile, and the tile nearest to
 * a world point. Both walk the whole map and skip cells without a tile.
 */
#include "game/city/city_road_map.h"

#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/scene/engine.h"
#include "game/city/road_tile.h"

namespace game::city {

CityRoadMap::CityRoadMap(CityRoadView& view) : roadTileMap_(view.CityRoadTiles()) {}

CityRoadMap::CityRoadMap(const std::vector<RoadTile*>& tiles, engine::Random& random)
    : roadTileMap_(tiles), random_(&random) {}

// The generator is chosen at each call, so a map made from a view needs a current engine when it
// draws, not when it is built.
engine::Random& CityRoadMap::RandomSource() const {
  return random_ != nullptr ? *random_ : engine::Engine::Current().GetRandom();
}

RoadTile* CityRoadMap::GetRandomTile(const RoadTile* currentTile) const {
  std::vector<RoadTile*> candidates;
  candidates.reserve(Map().size());
  for (const auto& cell : Map()) {
    RoadTile* tile = cell.Get();
    if (tile != nullptr && !tile->IsCross() && tile != currentTile) candidates.push_back(tile);
  }
  if (candidates.empty()) {
    throw std::runtime_error(
        "GetRandomTile: the city has no ordinary road tile other than the current one");
  }
  const int index = RandomSource().Range(0, static_cast<int>(candidates.size()));
  return candidates[static_cast<std::size_t>(index)];
}

RoadTile* CityRoadMap::GetTileFromPosition(const glm::vec3& position) const {
  RoadTile* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& cell : Map()) {
    RoadTile* tile = cell.Get();
    if (tile == nullptr) continue;
    const glm::vec3 d = tile->Position() - position;
    // Squared distance is enough for comparing and saves a square root: an offset of (3, 0, 4)
    // counts as 25.
    const float distance = glm::dot(d, d);
    // The strict comparison keeps the earlier tile on a tie. The result is null only when the map
    // holds no tile.
    if (best == nullptr || distance < bestDistance) {
      bestDistance = distance;
      best = tile;
    }
  }
  return best;
}

}  // namespace game::city
