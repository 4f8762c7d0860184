#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

inline constexpr const char* kAppIconScene = "AppIcon";

// The launcher icon's picture: the taxi from the front quarter on a night backdrop. Rendered
// square by tools/make-icon.sh.
void BuildAppIcon(engine::Scene& scene);

}  // namespace game::scenes
