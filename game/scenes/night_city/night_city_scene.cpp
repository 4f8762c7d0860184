#include "game/scenes/night_city/night_city_scene.h"

#include "engine/scene/scene.h"
#include "game/scenes/city/city_builder.h"

namespace game::scenes {

void BuildNightCityScene(engine::Scene& scene) {
  // Each feature adds its part here, in composition order.
  BuildCity(scene);
}

}  // namespace game::scenes
