/*
 * Draws the taxi's route twice, as a thin line in the world and as a broad one for the minimap,
 * and sets up the minimap itself. BuildGpsRoute makes both lines and a GPSView that ties them to
 * the navigation. BuildGps puts a camera above the taxi that renders into a texture, calls
 * BuildGpsRoute with it, and shows the texture as a screen overlay. Layers keep the two pictures
 * apart: the broad line is hidden from the other cameras.
 */
#include "game/scenes/traffic/gps_builder.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/city/gps/gps_view.h"
#include "game/scenes/look/city_look.h"
#include "game/vehicles/navigation/car_fixed_navigation.h"

namespace game::scenes {
namespace {

using namespace engine::render;

constexpr int kMapPixels = 256;
constexpr int kScreenEffectsLayer = 10;

// Removes the minimap overlay with the scene.
struct MinimapOverlay {
  RenderWorld* world = nullptr;
  std::uint64_t token = 0;
  // The overlay is registered with the render world, not with the scene, so it has to be removed
  // by its token. If the world was never set, there is nothing to remove.
  ~MinimapOverlay() {
    if (world != nullptr) world->RemoveOverlay(token);
  }
};

}  // namespace

city::GPSView& BuildGpsRoute(engine::Scene& scene, vehicles::CarFixedNavigation& navigation,
                             engine::SceneObject* gpsCamera, int gpsLayer) {
  const engine::SceneManager::Batch batch(scene.Manager());
  engine::SceneObject& route = scene.CreateObject("Route");
  auto& laneLine = route.AddComponent<LineRenderer>();
  laneLine.alignment = LineAlignment::Horizontal;
  laneLine.startWidth = laneLine.endWidth = 0.7f;
  laneLine.startColor = {0.2f, 1.0f, 0.7f, 0.15f};
  laneLine.endColor = {0.2f, 1.0f, 0.7f, 0.7f};
  engine::SceneObject& gpsLineObject = scene.CreateObject("GPS Route");
  gpsLineObject.SetLayer(gpsLayer);
  auto& gpsLine = gpsLineObject.AddComponent<LineRenderer>();
  gpsLine.alignment = LineAlignment::Horizontal;
  // About seven times the width of the lane line, because it has to show on a small map seen from
  // high above.
  gpsLine.startWidth = gpsLine.endWidth = 5.0f;
  gpsLine.startColor = gpsLine.endColor = {0.25f, 0.9f, 1.0f, 1.0f};

  auto& view = route.AddComponent<city::GPSView>();
  // Without a camera the view gets null and only the lines are made.
  view.gpsCamera = gpsCamera != nullptr ? &gpsCamera->GetTransform() : nullptr;
  view.followNavigation = &navigation;
  view.followPath = &laneLine;
  view.gpsPath = &gpsLine;
  return view;
}

city::GPSView& BuildGps(engine::Scene& scene, vehicles::CarFixedNavigation& navigation) {
  engine::Engine& engine = scene.Manager().GetEngine();
  const engine::SceneManager::Batch batch(scene.Manager());
  auto target = std::make_shared<RenderTexture>(kMapPixels, kMapPixels);
  engine::SceneObject& cameraObject = scene.CreateObject("GPS Camera");
  // Low enough that the fog, which counts from the camera, leaves the map clear.
  const glm::vec3 taxi = navigation.GetTransform().Position();
  cameraObject.GetTransform().SetPosition({taxi.x, 45.0f, taxi.z});
  cameraObject.GetTransform().SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 70.0f;
  // From a height of 45 this reaches down to y = -15, so the ground is well within range.
  camera.farClipPlane = 60.0f;
  camera.depth = -10.0f;
  camera.targetTexture = target;
  camera.clearFlags = ClearFlags::SolidColor;
  camera.backgroundColor = {0.01f, 0.01f, 0.02f, 1.0f};
  // Everything but the two named layers; GPS_LAYER stays in, so the broad line shows here.
  camera.cullingMask = ~(1u << kCityBlocksLayer) & ~(1u << kScreenEffectsLayer);
  city::GPSView& view = BuildGpsRoute(scene, navigation, &cameraObject, GPS_LAYER);

  // Reaches only the cameras that exist now. One created later must clear this bit itself, or it
  // will draw the broad line in the world, so build the GPS after the other cameras.
  scene.ForEachObject([&](engine::SceneObject& object) {
    if (auto* other = object.Attached<Camera>(); other != nullptr && other != &camera) {
      other->cullingMask &= ~(1u << GPS_LAYER);
    }
  });

  // The minimap: the GPS texture in the lower left corner (the taxi shows on it in yellow).
  auto& world = RenderWorld::Of(engine);
  // The lambda holds its own shared pointer to the texture, which keeps it alive as long as the
  // overlay is registered.
  const std::uint64_t token = world.AddOverlay(0, [&world, target](DrawList2D& list) {
    const glm::vec2 screen(world.ScreenSize());
    // Worked out at each draw, so the map follows the window: 1920 x 1080 gives 324 pixels, from
    // 24 to 348. The dark frame goes first, 4 pixels wider on each side, so the map covers its
    // middle.
    const float size = std::min(screen.x, screen.y) * 0.3f;
    const Rect2D map{{24, 24}, {24 + size, 24 + size}};
    list.AddRect({map.min - 4.0f, map.max + 4.0f}, {0.02f, 0.02f, 0.04f, 0.9f});
    list.AddImage(map, target.get());
  });
  // Hands the token to an object owned by the scene, whose destructor takes the overlay away.
  auto& owner = scene.Extension<MinimapOverlay>();
  owner.world = &world;
  owner.token = token;
  return view;
}

}  // namespace game::scenes
