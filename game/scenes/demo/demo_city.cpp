/*
 * Builds a night city in which a taxi and other cars follow random routes worked out in advance,
 * seen by a driving camera and by a second camera that draws a map. Build picks start cells, turns
 * a random walk over the road cells into a lane path for each car, then wires up cameras, route
 * lines and the overlay. From then on the cars move themselves along their paths, slowing for one
 * another, while the GPS component redraws the taxi's route from what is left of its path. Path,
 * speed and starting distance have to be set on a driver before its OnCreate runs.
 */
#include "game/scenes/demo/demo_city.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/line_simplify.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "game/city/road_tile.h"
#include "game/scenes/look/car_look.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/look/driving_camera.h"
#include "game/scenes/look/night_look.h"
#include "game/techart/lighting/vignette_renderer.h"

namespace game::scenes {

using namespace engine::render;
using city::TileKind;

namespace {

constexpr int kDemoCars = 20;
constexpr int kGpsLayer = 8;
constexpr int kScreenEffectsLayer = 10;

// Drives a car along a precomputed lane path at a steady speed (the demo has no traffic
// logic of its own).
class DemoDriver : public engine::Component {
 public:
  std::vector<glm::vec3> path;
  float speed = 9.0f;
  // Distance covered along the path, in the same unit as `along_`; it drops only when the path
  // starts over.
  float travelled = 0.0f;

  // Remaining path ahead of the car, starting at the car.
  std::vector<glm::vec3> Ahead(std::size_t count) const {
    // The car's own position counts towards `count`, so the result has at least one point even at
    // the path's end.
    std::vector<glm::vec3> out{GetTransform().Position()};
    for (std::size_t i = segment_ + 1; i < path.size() && out.size() < count; ++i) {
      out.push_back(path[i]);
    }
    return out;
  }

  // Needs `along_` to match `path`. With path points at distances 0, 4 and 10 and 7 travelled, the
  // segment becomes 1 and t = (7 - 4) / 6 = 0.5, half way between the last two points.
  void Place() {
    if (path.size() < 2) return;
    while (segment_ + 1 < path.size() && travelled > along_[segment_ + 1]) ++segment_;
    // Past the last point the car jumps back to the first one; the distance left over is dropped.
    if (segment_ + 1 >= path.size()) {
      segment_ = 0;
      travelled = 0.0f;
    }
    const glm::vec3 a = path[segment_], b = path[segment_ + 1];
    const float len = along_[segment_ + 1] - along_[segment_];
    // Two equal points in a row make a segment of length 0, which must not be divided by.
    const float t = len > 0 ? (travelled - along_[segment_]) / len : 0.0f;
    const glm::vec3 at = a + (b - a) * t;
    // Face a point a little further on, for smooth turns.
    glm::vec3 ahead = b;
    // Stops at the first point more than 2.5 away; near the path's end, where there may be none,
    // the last point is used.
    for (std::size_t i = segment_ + 1; i < path.size(); ++i) {
      ahead = path[i];
      if (glm::length(ahead - at) > 2.5f) break;
    }
    GetTransform().SetPosition(at);
    // With the point ahead practically on the car there is no direction to normalize, so the old
    // rotation stays.
    if (glm::length(ahead - at) > 1e-3f) {
      GetTransform().SetRotation(engine::LookRotation(glm::normalize(ahead - at)));
    }
  }

 protected:
  void OnCreate() override {
    // Running totals of the segment lengths, one entry per point with the first at 0. They are
    // worked out once, so `path` must not change afterwards.
    along_.assign(path.size(), 0.0f);
    for (std::size_t i = 1; i < path.size(); ++i) {
      along_[i] = along_[i - 1] + glm::length(path[i] - path[i - 1]);
    }
    Place();
  }
  // The list of other drivers is filled once, which spares a scene search in every update.
  void Start() override {
    for (DemoDriver* d : Object().GetScene().FindComponents<DemoDriver>()) {
      if (d != this) others_.push_back(d);
    }
  }
  void Update() override {
    // Keep behind a car ahead in the same lane.
    const glm::vec3 at = GetTransform().Position(), forward = GetTransform().Forward();
    // The speed to aim for: the car's own, unless a car in front lowers it.
    float now = speed;
    for (const DemoDriver* other : others_) {
      const glm::vec3 d = other->GetTransform().Position() - at;
      const float along = glm::dot(d, forward);
      // `along` is the distance in the direction of travel: cars behind, level or more than 10
      // ahead don't matter.
      if (along <= 0.0f || along > 10.0f) continue;
      // What remains of the offset without its forward part is the sideways distance; over 1.8
      // counts as another lane.
      if (glm::length(d - forward * along) > 1.8f) continue;
      // Closer than 6.5 means stop. Between 6.5 and 10 the car matches the slower speed: wanting 9
      // with a car doing 5 at distance 8, it aims for 5. A 0 from one car survives the others, as
      // speeds are combined with min.
      now = along < 6.5f ? 0.0f : std::min(now, other->current_);
    }
    // Closes a share of the gap to the wanted speed, 20% for a step of 0.05 s. The cap at 1 keeps
    // a long frame from overshooting.
    current_ += (now - current_) * std::min(1.0f, 4.0f * GetEngine().GetClock().DeltaTime());
    travelled += current_ * GetEngine().GetClock().DeltaTime();
    Place();
  }

 private:
  std::vector<const DemoDriver*> others_;
  float current_ = 0.0f;
  std::vector<float> along_;
  std::size_t segment_ = 0;
};

// Keeps the taxi's route line (on the road and on the GPS layer) and the GPS camera over it.
class DemoGps : public engine::Component {
 public:
  DemoDriver* driver = nullptr;
  LineRenderer* roadLine = nullptr;
  LineRenderer* gpsLine = nullptr;
  engine::Transform* gpsCamera = nullptr;

 protected:
  void AfterUpdate() override {
    // There is no driver when no car could be placed. With one, both lines must be set; only the
    // camera may be null.
    if (driver == nullptr) return;
    std::vector<glm::vec3> ahead = driver->Ahead(48);
    for (auto& p : ahead) p.y += 0.1f;
    // Drops points that matter less than the 0.5 tolerance, so straight stretches need few line
    // points.
    const auto simple = SimplifyPolyline(ahead, 0.5f);
    roadLine->SetPositions(simple);
    gpsLine->SetPositions(simple);
    if (gpsCamera != nullptr) {
      const glm::vec3 at = driver->GetTransform().Position();
      const glm::vec3 p = gpsCamera->Position();
      // Follows the taxi in x and z but keeps its own height, on which the clipping range depends.
      gpsCamera->SetPosition({at.x, p.y, at.z});
    }
  }
};

// A random drive over the road cells: never straight back unless the road ends.
std::vector<glm::vec3> RandomDrive(const city::CityLayout& layout, glm::ivec2 start,
                                   glm::ivec2 heading, int tiles, engine::Random& random) {
  // The result has `tiles` + 1 centres, the start included.
  std::vector<glm::vec3> centres{layout.CellCentre(start)};
  glm::ivec2 cell = start;
  const glm::ivec2 dirs[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (int i = 0; i < tiles; ++i) {
    std::vector<glm::ivec2> options;
    for (auto d : dirs) {
      // Turning back is left out here and comes in below only as the way out of a dead end.
      if (d == -heading) continue;
      if (layout.At(cell + d) != TileKind::Empty) options.push_back(d);
    }
    if (options.empty()) options.push_back(-heading);
    // Keep going straight more often than turning.
    glm::ivec2 next =
        options[static_cast<std::size_t>(random.Range(0, static_cast<int>(options.size())))];
    // At a crossing with three ways on, straight is drawn 1 time in 3 and then forced with chance
    // 0.55, so it comes to 0.55 + 0.45 / 3 = 0.7.
    for (auto d : options) {
      if (d == heading && random.Range(0.0f, 1.0f) < 0.55f) next = d;
    }
    heading = next;
    cell += next;
    centres.push_back(layout.CellCentre(cell));
  }
  return centres;
}

}  // namespace

namespace {
void Build(engine::Scene& scene, bool above);
}

void BuildCityLookDemo(engine::Scene& scene) {
  Build(scene, false);
}

void BuildCityLookDemoAbove(engine::Scene& scene) {
  Build(scene, true);
}

namespace {

void Build(engine::Scene& scene, bool above) {
  engine::Engine& engine = scene.Manager().GetEngine();
  const auto layout =
      city::LoadCityLayout(engine.GetResources().ContentFolder() / city::CityLayout::FILE_NAME);
  BuildCityLook(scene, layout);
  engine::Random& random = engine.GetRandom();

  // Road cells that are not junctions, near the taxi: where the traffic starts.
  std::vector<glm::ivec2> starts;
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      const glm::ivec2 d = glm::abs(glm::ivec2(x, y) - layout.taxiStart);
      // Distance is counted in cells along both axes, from 2 to 9, which keeps traffic off the
      // taxi's own cell and its direct neighbours.
      if (layout.At({x, y}) == TileKind::Road && d.x + d.y <= 9 && d.x + d.y > 1) {
        starts.push_back({x, y});
      }
    }
  }
  // Both stay null if `starts` is empty, because the loop then makes no car at all, not even the
  // taxi.
  DemoDriver* taxiDriver = nullptr;
  engine::SceneObject* taxi = nullptr;
  for (int i = 0; i < kDemoCars && !starts.empty(); ++i) {
    const bool isTaxi = i == 0;
    glm::ivec2 start = layout.taxiStart, heading = layout.taxiHeading;
    if (!isTaxi) {
      start = starts[static_cast<std::size_t>(random.Range(0, static_cast<int>(starts.size())))];
      const glm::ivec2 dirs[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
      // The last direction with a neighbour wins: on a road along y with both neighbours present
      // that is (0, -1). With no neighbour the taxi's heading stays.
      for (auto d : dirs) {
        if (layout.At(start + d) != TileKind::Empty) heading = d;
      }
    }
    auto tiles = RandomDrive(layout, start, heading, 300, random);
    auto& car = scene.CreateObject(isTaxi ? "Taxi" : "Car");
    auto& driver = car.AddComponent<DemoDriver>();
    driver.path = city::RoadTile::CalculateFullPath(tiles.front(), tiles, 4, 1.0f, false);
    driver.speed = isTaxi ? 10.0f : random.Range(6.0f, 10.0f);
    driver.travelled = isTaxi ? 14.0f : 0.0f;
    CarLookStyle style;
    style.taxi = isTaxi;
    style.bodyColor = isTaxi ? kTaxiYellow : TrafficCarColor(i);
    BuildCarLook(car, style);
    if (isTaxi) {
      taxi = &car;
      taxiDriver = &driver;
    }
  }

  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.fieldOfView = 55.0f;
  camera.farClipPlane = 260.0f;
  // Hides the wide map line from the driving view, which has the thin road line instead.
  camera.cullingMask = ~(1u << kGpsLayer);
  // A soft dark frame round the screen.
  const NightLook look = LoadNightLook(scene.Manager().GetEngine().GetResources());
  auto& vignette = cameraObject.AddComponent<techart::VignetteRenderer>();
  vignette.tint = look.vignetteTint;
  vignette.width = look.vignetteWidth;
  vignette.transparency = look.vignetteTransparency;
  vignette.layer = kScreenEffectsLayer;
  auto& follow = cameraObject.AddComponent<DrivingCamera>();
  follow.target = taxi;
  if (above) {
    follow.offset = {40.0f, 110.0f, -70.0f};
    follow.lookAhead = 40.0f;
    follow.followSharpness = 2.0f;
  }

  // The route: a line in the taxi's lane for the driving camera, one on the GPS layer for the
  // GPS camera, which draws the city from above into a texture shown as a map.
  auto target = std::make_shared<RenderTexture>(256, 256);
  auto& gpsObject = scene.CreateObject("GPS Camera");
  // Low enough that the fog, which counts from the camera, leaves the map clear.
  gpsObject.GetTransform().SetPosition({0, 45, 0});
  gpsObject.GetTransform().SetRotation(engine::Euler(90, 0, 0));
  auto& gps = gpsObject.AddComponent<Camera>();
  gps.orthographic = true;
  gps.orthographicSize = 70.0f;
  // From a height of 45 this reaches down to y = -15, so the ground is inside the range.
  gps.farClipPlane = 60.0f;
  gps.targetTexture = target;
  gps.clearFlags = ClearFlags::SolidColor;
  gps.backgroundColor = {0.01f, 0.01f, 0.02f, 1};
  // Leaves out the city blocks and the layer the vignette is on, so neither is drawn into the map.
  gps.cullingMask = ~(1u << kCityBlocksLayer) & ~(1u << kScreenEffectsLayer);

  auto& routeObject = scene.CreateObject("Route");
  auto& roadLine = routeObject.AddComponent<LineRenderer>();
  roadLine.alignment = LineAlignment::Horizontal;
  roadLine.startWidth = roadLine.endWidth = 0.7f;
  roadLine.startColor = {0.2f, 1.0f, 0.7f, 0.6f};
  // Same colour with alpha 0: the line starts at the taxi and fades out towards its far end.
  roadLine.endColor = {0.2f, 1.0f, 0.7f, 0.0f};
  auto& gpsLineObject = scene.CreateObject("GPS Route");
  gpsLineObject.SetLayer(kGpsLayer);
  auto& gpsLine = gpsLineObject.AddComponent<LineRenderer>();
  gpsLine.alignment = LineAlignment::Horizontal;
  gpsLine.startWidth = gpsLine.endWidth = 5.0f;
  gpsLine.startColor = gpsLine.endColor = {0.25f, 0.9f, 1.0f, 1.0f};
  auto& gpsView = routeObject.AddComponent<DemoGps>();
  gpsView.driver = taxiDriver;
  gpsView.roadLine = &roadLine;
  gpsView.gpsLine = &gpsLine;
  gpsView.gpsCamera = &gpsObject.GetTransform();

  // A title plate and the map in the corner.
  auto& world = RenderWorld::Of(engine);
  auto& hud = scene.CreateObject("Demo HUD");
  auto& title = hud.AddComponent<ScreenText>();
  title.text = "NIGHT FARE";
  title.color = {0.08f, 0.06f, 0.02f, 1};
  title.shadowColor = {0, 0, 0, 0};
  title.style.size = 30.0f;
  title.style.vertical = VAlign::Middle;
  title.style.horizontal = HAlign::Center;
  title.anchor = {0.0f, 1.0f};
  // Measured from the top left corner to the text box's centre: (144, -52) is the middle of the
  // plate drawn below, which spans x 24 to 264 and 24 to 80 down from the top.
  title.offset = {24.0f + 120.0f, -24.0f - 28.0f};
  title.boxSize = {240.0f, 56.0f};
  title.sortingOrder = 1;
  // The callback shares ownership of `target`, so the texture exists for as long as the overlay
  // can draw it.
  const std::uint64_t overlay = world.AddOverlay(0, [&world, target](DrawList2D& list) {
    const glm::vec2 screen(world.ScreenSize());
    list.AddRect({{24, screen.y - 80}, {264, screen.y - 24}}, kTaxiYellow);
    // The map's side is 30% of the shorter screen side: 324 on a 1920 by 1080 screen.
    const float size = std::min(screen.x, screen.y) * 0.3f;
    const Rect2D map{{24, 24}, {24 + size, 24 + size}};
    list.AddRect({map.min - 4.0f, map.max + 4.0f}, {0.02f, 0.02f, 0.04f, 0.9f});
    list.AddImage(map, target.get());
    // The taxi at the map's centre.
    const glm::vec2 c = map.Center();
    // Two of the four corners coincide, which makes the quad a triangle pointing up. The map
    // camera never turns, so the mark shows the place and not the heading.
    list.AddQuad(
        {c + glm::vec2(-7, -7), c + glm::vec2(0, 9), c + glm::vec2(0, 9), c + glm::vec2(7, -7)},
        {glm::vec2(0), glm::vec2(0), glm::vec2(0), glm::vec2(0)}, kTaxiYellow);
  });
  // The overlay goes with the scene.
  struct OverlayOwner {
    RenderWorld* world = nullptr;
    std::uint64_t token = 0;
    // `world` is null until an overlay has been handed over, and then there is nothing to remove.
    ~OverlayOwner() {
      if (world != nullptr) world->RemoveOverlay(token);
    }
  };
  auto& owner = scene.Extension<OverlayOwner>();
  owner.world = &world;
  owner.token = overlay;
}

}  // namespace

}  // namespace game::scenes
