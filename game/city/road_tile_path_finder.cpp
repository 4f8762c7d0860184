/*
 * Builds a route one tile at a time. Each step starts from the four directions, removes the one
 * leading back and those without a tile, and takes the remaining one whose neighbour lies closest
 * to the destination. The direction taken becomes the heading of the next step, and no visited
 * tiles are remembered, so the step limit is what ends a walk that circles.
 */
#include "game/city/road_tile_path_finder.h"

#include <limits>
#include <stdexcept>

#include "game/city/road_tile.h"

namespace game::city {

void RoadTilePathFinder::Directions::Remove(std::size_t index) {
  // Shifting keeps the remaining directions in search order, which decides ties later. The index
  // must be below count.
  for (std::size_t i = index; i + 1 < count; ++i) items[i] = items[i + 1];
  --count;
}

std::vector<RoadTile*> RoadTilePathFinder::GetPath(RoadTile* from, RoadTile* to,
                                                   glm::ivec2 startDirection) const {
  if (from == nullptr || to == nullptr) {
    throw std::invalid_argument("GetPath: a route needs a start tile and a destination tile");
  }
  std::vector<RoadTile*> route;
  route.reserve(MAX_STEPS + 1);
  RoadTile* current = from;
  glm::ivec2 heading = startDirection;
  for (int steps = 0; steps < MAX_STEPS; ++steps) {
    route.push_back(current);
    RoadTile* tile = nullptr;
    glm::ivec2 dir{0, 0};
    const bool goOn = CalculatePath(*current, to, heading, tile, dir);
    current = tile;
    heading = dir;
    // Leaving here matters because current is null after a dead end and is dereferenced by the
    // next step.
    if (!goOn) break;
  }
  // The walk stops before adding the destination, so it is appended once here, also after a dead
  // end or the step limit.
  route.push_back(to);
  return route;
}

bool RoadTilePathFinder::CalculatePath(const RoadTile& from, const RoadTile* to,
                                       glm::ivec2 startDirection, RoadTile*& tile,
                                       glm::ivec2& dir) const {
  tile = nullptr;
  dir = {0, 0};
  Directions candidates{SearchDirections, SearchDirections.size()};

  // Heading (0, 1) removes (0, -1); a zero heading matches no candidate, so all four stay.
  const glm::ivec2 reverse = startDirection * -1;
  for (std::size_t i = 0; i < candidates.count; ++i) {
    if (candidates.items[i] == reverse) {
      candidates.Remove(i);
      break;
    }
  }

  ClampEmptyDirections(from, candidates);
  // With no candidate the chosen direction would be (0, 0) and the walk would stay on its tile.
  if (candidates.count == 0) return false;

  dir = GetClosestSearchDirection(from, *to, candidates);
  tile = roadMap_->GetTile(from.X() + dir.x, from.Y() + dir.y);
  return tile != nullptr && tile != to;
}

void RoadTilePathFinder::ClampEmptyDirections(const RoadTile& from,
                                              Directions& searchDirections) const {
  // Goes backwards because Remove shifts later entries down; a forward loop would skip the entry
  // after each removed one.
  for (std::size_t i = searchDirections.count; i-- > 0;) {
    const int x = from.X() + searchDirections.items[i].x;
    const int y = from.Y() + searchDirections.items[i].y;
    if (roadMap_->IsOutOfMap(x, y) || !roadMap_->HasTile(x, y)) searchDirections.Remove(i);
  }
}

glm::ivec2 RoadTilePathFinder::GetClosestSearchDirection(const RoadTile& from, const RoadTile& to,
                                                         const Directions& remainDirections) {
  float best = std::numeric_limits<float>::max();
  glm::ivec2 chosen{0, 0};
  for (std::size_t i = remainDirections.count; i-- > 0;) {
    const glm::ivec2 c = remainDirections.items[i];
    const int dx = from.X() + c.x - to.X();
    const int dy = from.Y() + c.y - to.Y();
    const float d = static_cast<float>(dx * dx + dy * dy);
    // The strict comparison keeps the first of equals. From (0, 0) to (2, 2), right and up both
    // give 5, and right wins because it is examined earlier.
    if (d < best) {
      best = d;
      chosen = c;
    }
  }
  return chosen;
}

}  // namespace game::city
