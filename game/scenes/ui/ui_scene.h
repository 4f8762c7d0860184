#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The user-interface scene "Ui": windows, heads-up display and coin picker, and its
// composition root.
void BuildUiScene(engine::Scene& scene);

}  // namespace game::scenes
