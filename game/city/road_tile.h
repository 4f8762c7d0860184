#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace game::city {

// RGBA colour of the tile's editor outline.
using Color = glm::vec4;
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// One square road tile of the city. Its centre is the world position of its scene object;
// the map writes its grid cell when it is built. Tiles lie on a TILE_SIZE lattice.
class RoadTile : public engine::Component {
 public:
  static constexpr float TILE_SIZE = 24.0f;
  static constexpr float HALF_TILE_SIZE = 12.0f;
  // Lateral distance of a lane's centre line from the road's centre line per unit of road side.
  static constexpr float ROAD_WIDTH = 3.0f;

  // Offsets from the centre to the middles of the four edges: forward (+z), back (-z),
  // right (+x), left (-x); the route finder's search order.
  static constexpr std::array<glm::vec3, 4> LocalEdges{
      glm::vec3{0.0f, 0.0f, HALF_TILE_SIZE}, glm::vec3{0.0f, 0.0f, -HALF_TILE_SIZE},
      glm::vec3{HALF_TILE_SIZE, 0.0f, 0.0f}, glm::vec3{-HALF_TILE_SIZE, 0.0f, 0.0f}};

  // A junction: never a random destination or a spawn tile.
  bool isCross = false;
  Color drawColor = kWhite;
  glm::ivec2 mapCoordinates{0, 0};
  std::int32_t carsOnTile = 0;

  int X() const { return mapCoordinates.x; }
  int Y() const { return mapCoordinates.y; }
  glm::ivec2 MapCoordinates() const { return mapCoordinates; }
  // World position of the tile centre, read from the scene object each time.
  glm::vec3 Position() const;
  bool IsCross() const { return isCross; }
  std::int32_t CarsOnTile() const { return carsOnTile; }

  void SetDrawColor(const Color& color) { drawColor = color; }
  void SetMapCoordinates(int x, int y) { mapCoordinates = {x, y}; }
  void AddCarToTile() { ++carsOnTile; }
  void RemoveCarFromTile() { --carsOnTile; }

  // The lane path through a chain of neighbouring tile centres: `segmentSmooth` points per
  // tile (at least 1, else std::invalid_argument), in the lane `roadSide` (+1 right, -1 left, 0
  // centre line, taken as 0.001 to the right). With `checkPassedDistance` the path starts at the
  // car's projection onto the first tile's lane, otherwise at the first tile's entry edge. Fewer
  // than two centres give an empty path.
  static std::vector<glm::vec3> CalculateFullPath(const glm::vec3& currentPosition,
                                                  const std::vector<glm::vec3>& tilesPositions,
                                                  int segmentSmooth, float roadSide,
                                                  bool checkPassedDistance);
};

}  // namespace game::city
