#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
namespace game::city {
class GPSView;
}
namespace game::vehicles {
class CarFixedNavigation;
}

namespace game::scenes {

// Scene layer of the standalone GPS map's route line (BuildGps): only its camera draws it.
inline constexpr int GPS_LAYER = 11;

// The taxi's route lines and the GPSView that keeps them: the thick cyan line on `gpsLayer`
// for the map camera `gpsCamera` (which the view moves over the taxi; may be null) and the
// thin line in the taxi's lane on the road.
city::GPSView& BuildGpsRoute(engine::Scene& scene, vehicles::CarFixedNavigation& navigation,
                             engine::SceneObject* gpsCamera, int gpsLayer);

// A standalone route display for scenes without a dashboard: a GPS camera high above the
// taxi drawing the roads, the cars and the route into a texture shown as a minimap in the
// lower left corner of the screen, and the route lines on GPS_LAYER. Every other camera of
// the scene stops drawing GPS_LAYER, so build this after the main camera.
city::GPSView& BuildGps(engine::Scene& scene, vehicles::CarFixedNavigation& navigation);

}  // namespace game::scenes
