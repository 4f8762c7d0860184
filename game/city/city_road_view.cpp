/*
 * Rebuilds the view's tile list from its hierarchy, dropping the previous list first.
 */
#include "game/city/city_road_view.h"

#include "engine/scene/scene_object.h"
#include "game/city/road_tile.h"

namespace game::city {

void CityRoadView::GatherTiles() {
  cityRoadTiles.clear();
  Object().AllAttachedInChildren<RoadTile>(cityRoadTiles, true);
}

}  // namespace game::city
