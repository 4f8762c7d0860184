/*
 * Puts a trigger volume and a car tracker on road tiles, one by one or for a whole city.
 */
#include "game/scenes/cars/tile_trackers.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/city/road_tile.h"
#include "game/scenes/city/city_builder.h"
#include "game/vehicles/navigation/road_car_tracker.h"

namespace game::scenes {

void AddTileTracker(engine::SceneObject& tileObject) {
  constexpr float size = city::RoadTile::TILE_SIZE;
  // Raising the centre by half the height stands the box on the tile: 3 high, centred at 1.5, it
  // spans 0 to 3.
  auto& volume = tileObject.AddComponent<engine::physics::CollisionBox>(
      glm::vec3(size, TILE_TRACKER_HEIGHT, size),
      glm::vec3(0.0f, TILE_TRACKER_HEIGHT * 0.5f, 0.0f));
  volume.SetIsTrigger(true);
  tileObject.AddComponent<vehicles::RoadCarTracker>();
}

void AddTileTrackers(const BuiltCity& city) {
  for (const CityTile& tile : city.tiles) AddTileTracker(*tile.object);
}

}  // namespace game::scenes
