#pragma once

#include <vector>

#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/city/road_map.h"
#include "game/city/road_navigation.h"

namespace engine::render {
class Camera;
}

namespace game::city {

// Debug aid: pressing on a road tile (a ray from `mainCam` through the pointer, up to
// RAY_DISTANCE, against ROADS_LAYER) shows the route from it to a random tile for DRAW_TIME s.
class CityRoadDebug : public engine::Component, public engine::di::IInjectable {
 public:
  static constexpr float RAY_DISTANCE = 1000.0f;
  static constexpr const char* ROADS_LAYER = "Roads";
  static constexpr float DRAW_TIME = 10.0f;
  static constexpr glm::ivec2 START_DIRECTION{-1, 0};

  // The camera the pointer ray is cast from; nothing happens without one.
  engine::render::Camera* mainCam = nullptr;

  void Construct(IRoadNavigation& roadNavigation, ICityRoadMap& cityRoadMap);
  void Inject(engine::di::Container& container) override;

  // Asks for the route from `hitTile` to a random tile and draws it. Returns the polyline.
  std::vector<glm::vec3> ShowRouteFrom(RoadTile& hitTile);

 protected:
  void Start() override;
  void Update() override;

 private:
  IRoadNavigation* roadNavigation_ = nullptr;
  ICityRoadMap* cityRoadMap_ = nullptr;
  const std::vector<engine::Ref<RoadTile>>* map_ = nullptr;
};

}  // namespace game::city
