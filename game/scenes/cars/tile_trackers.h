#pragma once

namespace engine {
class SceneObject;
}

namespace game::scenes {

struct BuiltCity;

// Height of a tile's car-tracking volume above the road surface.
inline constexpr float TILE_TRACKER_HEIGHT = 3.0f;

// Gives a tile object its car tracker: a trigger volume over the tile's square and a
// RoadCarTracker counting the cars in it.
void AddTileTracker(engine::SceneObject& tileObject);
// The same for every tile of a built city.
void AddTileTrackers(const BuiltCity& city);

}  // namespace game::scenes
