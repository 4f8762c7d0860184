#include "game/scenes/night_city/night_city_scene.h"

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/scenes/cars/car_templates.h"
#include "game/scenes/cars/tile_trackers.h"
#include "game/scenes/city/city_builder.h"

namespace game::scenes {

void BuildNightCityScene(engine::Scene& scene) {
  // Each feature adds its part here, in composition order.
  const BuiltCity city = BuildCity(scene);
  AddTileTrackers(city);
  const CarModels cars = RegisterCarTemplates(scene.Manager().GetEngine().GetResources());
  const BuiltCar taxi = BuildTaxi(scene, cars.taxi);
  taxi.root->GetTransform().SetPositionAndRotation(city.taxiStartPosition, city.taxiStartRotation);
}

}  // namespace game::scenes
