/*
 * Builds the city from a layout in a scene with no setup of its own, then answers route questions
 * against it. The constructor makes the scene, then the map from the built view, then the finder
 * from the map. FindRoute only reads that state, and turns the finder's tiles into cells and an
 * arrival heading.
 */
#include "apps/nightfare-content-check/city_model.h"

#include <cstdlib>

#include "engine/scene/engine.h"
#include "game/city/city_road_map.h"
#include "game/city/road_tile.h"
#include "game/city/road_tile_path_finder.h"
#include "game/scenes/city/city_builder.h"

namespace nightfare {

struct CityModel::State {
  // Members are destroyed in reverse order: finder, map, then engine.
  engine::Engine engine;
  std::unique_ptr<game::city::CityRoadMap> map;
  std::unique_ptr<game::city::RoadTilePathFinder> finder;
};

CityModel::CityModel(const game::city::CityLayout& layout) : state_(std::make_unique<State>()) {
  state_->engine.Scenes().RegisterScene("ContentCheck", [](engine::Scene&) {});
  engine::Scene* scene = state_->engine.Scenes().LoadScene("ContentCheck");
  const auto built = game::scenes::BuildCity(*scene, layout);
  state_->map = std::make_unique<game::city::CityRoadMap>(*built.view);
  state_->finder = std::make_unique<game::city::RoadTilePathFinder>(*state_->map);
}

CityModel::~CityModel() = default;

CityModel::Route CityModel::FindRoute(glm::ivec2 from, glm::ivec2 to, glm::ivec2 heading) const {
  Route route;
  const auto tiles =
      state_->finder->GetPath(state_->map->GetTile(from), state_->map->GetTile(to), heading);
  for (const auto* tile : tiles) route.cells.push_back(tile->MapCoordinates());
  const glm::ivec2 last = route.cells.back();
  const glm::ivec2 before = route.cells[route.cells.size() - 2];
  const glm::ivec2 step = last - before;
  // A last step from (4, 3) to (5, 3) is (1, 0), length 1, so reached; (2, -5) is not, and its
  // longer axis gives heading (0, -1).
  route.reached = std::abs(step.x) + std::abs(step.y) == 1;
  if (route.reached) {
    route.arrivalHeading = step;
  } else if (std::abs(step.y) > std::abs(step.x)) {
    route.arrivalHeading = {0, step.y > 0 ? 1 : -1};
  } else {
    route.arrivalHeading = {step.x >= 0 ? 1 : -1, 0};
  }
  return route;
}

}  // namespace nightfare
