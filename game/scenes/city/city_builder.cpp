/*
 * Turns a city layout into scene objects: a root with the road view and one child per non-empty
 * cell, each with its tile data and road collider. The result also records the tiles and the
 * taxi's start pose, so later steps can add to them without searching the scene.
 */
#include "game/scenes/city/city_builder.h"

#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/queries.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/city/city_road_view.h"
#include "game/city/road_tile.h"

namespace game::scenes {

BuiltCity BuildCity(engine::Scene& scene, const city::CityLayout& layout) {
  BuiltCity built;
  built.root = &scene.CreateObject(CITY_ROOT_NAME);
  built.view = &built.root->AddComponent<city::CityRoadView>();
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      const glm::ivec2 cell{x, y};
      const city::TileKind kind = layout.At(cell);
      if (kind == city::TileKind::Empty) continue;
      engine::SceneObject& object = scene.CreateObject("RoadTile", &built.root->GetTransform());
      object.GetTransform().SetPosition(layout.CellCentre(cell));
      auto& tile = object.AddComponent<city::RoadTile>();
      tile.isCross = kind == city::TileKind::Junction;
      AddTileCollider(object);
      built.tiles.push_back({&object, &tile, cell, kind});
    }
  }
  // Has to follow the loops, since the view can gather only tiles that already exist.
  built.view->GatherTiles();
  built.taxiStartPosition = layout.CellCentre(layout.taxiStart);
  built.taxiStartRotation = HeadingRotation(layout.taxiHeading);
  return built;
}

BuiltCity BuildCity(engine::Scene& scene) {
  const auto& content = scene.Manager().GetEngine().GetResources().ContentFolder();
  return BuildCity(scene, city::LoadCityLayout(content / city::CityLayout::FILE_NAME));
}

void AddTileCollider(engine::SceneObject& tileObject) {
  const int layer = engine::physics::NameToLayer(ROADS_LAYER);
  // A negative index means the layer name is unknown; stopping here keeps it from reaching
  // SetLayer.
  if (layer < 0) throw std::logic_error(std::string("no physics layer named ") + ROADS_LAYER);
  tileObject.SetLayer(layer);
  // The road surface: the box's top face is level with the tile centre.
  constexpr float size = city::RoadTile::TILE_SIZE;
  // Thickness 1 with the centre at -0.5 spans -1 to 0, so the top is at the tile's origin.
  tileObject.AddComponent<engine::physics::CollisionBox>(
      glm::vec3(size, TILE_COLLIDER_THICKNESS, size),
      glm::vec3(0.0f, -TILE_COLLIDER_THICKNESS * 0.5f, 0.0f));
}

// Yaw is 0 for (0, 1), 90 for (1, 0), -90 for (-1, 0) and 180 for (0, -1). A non-zero x wins over
// y, and (0, 0) gives 0.
glm::quat HeadingRotation(glm::ivec2 heading) {
  float yaw = 0.0f;
  if (heading.x != 0) {
    yaw = static_cast<float>(heading.x) * 90.0f;
  } else if (heading.y < 0) {
    yaw = 180.0f;
  }
  return engine::Euler(0.0f, yaw, 0.0f);
}

}  // namespace game::scenes
