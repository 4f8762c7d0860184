#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/city/city_layout.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game::city {
class CityRoadView;
class RoadTile;
}  // namespace game::city

namespace game::scenes {

// One built tile: its scene object (where the tile's car tracker, traffic lights and look are
// added by the modules that own them), its RoadTile and its cell in the layout.
struct CityTile {
  engine::SceneObject* object = nullptr;
  city::RoadTile* tile = nullptr;
  glm::ivec2 cell{0, 0};
  city::TileKind kind = city::TileKind::Road;
};

struct BuiltCity {
  engine::SceneObject* root = nullptr;  // "City", carrying the CityRoadView
  city::CityRoadView* view = nullptr;
  std::vector<CityTile> tiles;  // in the layout's row-major order
  glm::vec3 taxiStartPosition{0.0f};
  glm::quat taxiStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

inline constexpr const char* CITY_ROOT_NAME = "City";
inline constexpr const char* ROADS_LAYER = "Roads";
inline constexpr float TILE_COLLIDER_THICKNESS = 1.0f;

// Makes the city's objects from its layout: a root with the CityRoadView and, beneath it, one
// object per tile at its lattice centre with a RoadTile (junction flag from the layout) and
// the tile's collider. The view's tile list is gathered at the end.
BuiltCity BuildCity(engine::Scene& scene, const city::CityLayout& layout);
// The same from the layout file in the engine's content folder (throws city::ContentError).
BuiltCity BuildCity(engine::Scene& scene);

// The tile's box collider on the layer ROADS_LAYER: the tile's square, TILE_COLLIDER_THICKNESS
// deep, its top level with the tile centre (the ground the cars' wheels stand on).
void AddTileCollider(engine::SceneObject& tileObject);

// Rotation of a car facing `heading` (map coordinates) about world up.
glm::quat HeadingRotation(glm::ivec2 heading);

}  // namespace game::scenes
