/*
 * Shows a route on a pointer press, from the road tile under the pointer to a random one. Update
 * casts the ray and passes the tile it hits to ShowRouteFrom, which gets a target from the map, a
 * tile chain from the navigation and a polyline from RoadLayout. Both services come in through
 * Inject, and until then no route is made.
 */
#include "game/city/city_road_debug.h"

#include "engine/debug_draw/debug_draw.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/queries.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "game/city/debug_path.h"
#include "game/city/road_layout.h"
#include "game/city/road_tile.h"

namespace game::city {

void CityRoadDebug::Construct(IRoadNavigation& roadNavigation, ICityRoadMap& cityRoadMap) {
  roadNavigation_ = &roadNavigation;
  cityRoadMap_ = &cityRoadMap;
}

void CityRoadDebug::Inject(engine::di::Container& container) {
  Construct(container.Resolve<IRoadNavigation>(), container.Resolve<ICityRoadMap>());
}

void CityRoadDebug::Start() {
  if (cityRoadMap_ != nullptr) map_ = &cityRoadMap_->Map();
}

void CityRoadDebug::Update() {
  if (mainCam == nullptr || roadNavigation_ == nullptr) return;
  const engine::input::Input& input = engine::input::Input::Of(GetEngine());
  if (!input.PointerDown()) return;
  const engine::render::Ray ray = mainCam->ScreenPointToRay(input.PointerPosition());
  engine::physics::RaycastHit hit;
  if (!engine::physics::Raycast({ray.origin, ray.direction}, hit, RAY_DISTANCE,
                                engine::physics::GetMask({ROADS_LAYER}))) {
    return;
  }
  // The RoadTile must sit on the same object as the collider; any other hit is ignored.
  if (RoadTile* tile = hit.collider->Object().Attached<RoadTile>()) ShowRouteFrom(*tile);
}

void DebugDrawPath(const std::vector<glm::vec3>& points, float time, const Color& color) {
  if (!engine::Engine::HasCurrent()) return;
  engine::debug::DebugDraw::Of(engine::Engine::Current()).Path(points, color, time);
}

std::vector<glm::vec3> CityRoadDebug::ShowRouteFrom(RoadTile& hitTile) {
  if (roadNavigation_ == nullptr || cityRoadMap_ == nullptr) return {};
  // CityRoadMap leaves the hit tile out of the draw and throws when no other ordinary road tile
  // exists, so a press can raise an exception in a one-tile city.
  RoadTile* target = cityRoadMap_->GetRandomTile(&hitTile);
  const auto route = roadNavigation_->CalculateTileGraph(&hitTile, target, START_DIRECTION);
  auto points = RoadLayout::CalculatePointsGraph(route);
  DebugDrawPath(points, DRAW_TIME, kCyan);
  return points;
}

}  // namespace game::city
