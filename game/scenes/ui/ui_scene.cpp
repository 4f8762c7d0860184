#include "game/scenes/ui/ui_scene.h"

#include "engine/scene/scene.h"

namespace game::scenes {

void BuildUiScene(engine::Scene& scene) {
  // Each feature adds its part here, in composition order.
  (void)scene;
}

}  // namespace game::scenes
