#include "game/city/city_road_debug.h"

#include "engine/di/container.h"
#include "game/city/debug_path.h"
#include "game/city/road_layout.h"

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
  if (!pointerPick || roadNavigation_ == nullptr) return;
  if (RoadTile* hit = pointerPick()) ShowRouteFrom(*hit);
}

std::vector<glm::vec3> CityRoadDebug::ShowRouteFrom(RoadTile& hitTile) {
  if (roadNavigation_ == nullptr || cityRoadMap_ == nullptr) return {};
  RoadTile* target = cityRoadMap_->GetRandomTile(&hitTile);
  const auto route = roadNavigation_->CalculateTileGraph(&hitTile, target, START_DIRECTION);
  auto points = RoadLayout::CalculatePointsGraph(route);
  DebugDrawPath(points, DRAW_TIME, kCyan);
  return points;
}

}  // namespace game::city
