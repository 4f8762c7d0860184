#pragma once

namespace engine {
class Scene;
}
namespace game::city {
class GPSView;
}
namespace game::vehicles {
class CarFixedNavigation;
}

namespace game::scenes {

// Scene layer of the GPS map's route line: only the GPS camera draws it.
inline constexpr int GPS_LAYER = 11;

// The taxi's route display: a GPS camera high above the taxi drawing the roads, the cars and
// the route into a texture shown as a minimap in the lower left corner of the screen; the
// thick cyan route line on GPS_LAYER; the thin cyan line in the taxi's lane; and the GPSView
// that keeps them. Every camera of the scene but the GPS camera stops drawing GPS_LAYER, so
// build this after the main camera.
city::GPSView& BuildGps(engine::Scene& scene, vehicles::CarFixedNavigation& navigation);

}  // namespace game::scenes
