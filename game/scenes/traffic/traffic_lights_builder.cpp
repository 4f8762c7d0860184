/*
 * Puts signals and their invisible trigger barriers on the roads that meet at each junction.
 * BuildTrafficLights makes the meshes once, finds the directions in which a junction has a
 * neighbouring tile, and calls AddLight for each of them. AddLight places the barrier in the
 * incoming lane, hangs the signal from it and hands the lamp objects to the RoadLighter. The
 * lighters are then sorted by axis into the junction's switcher. The lamp positions are worked out
 * in both PoleMesh and AddLight, and the two must agree.
 */
#include "game/scenes/traffic/traffic_lights_builder.h"

#include <set>
#include <utility>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/city/lights/road_lighter.h"
#include "game/city/lights/road_lighter_switcher.h"
#include "game/city/road_tile.h"
#include "game/scenes/city/city_builder.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/look/look_assets.h"

namespace game::scenes {
namespace {

using engine::render::MeshBuilder;
using engine::render::MeshPtr;
using engine::render::MeshRenderer;

constexpr float kHalfTile = city::RoadTile::HALF_TILE_SIZE;
constexpr float kLane = city::RoadTile::ROAD_WIDTH;
// The pole stands this far from the road's centre line (the pavement starts at 6).
constexpr float kPoleOffset = 6.8f;
constexpr float kLampSize = 0.26f;
const glm::vec4 kRed{1.0f, 0.12f, 0.08f, 1.0f};
const glm::vec4 kAmber{1.0f, 0.62f, 0.05f, 1.0f};
const glm::vec4 kGreen{0.15f, 1.0f, 0.45f, 1.0f};

// Meshes shared by all the lights of one build. Indices 0, 1 and 2 are red, amber and green from
// top to bottom, the same order as the lists and names in AddLight.
struct LightMeshes {
  MeshPtr pole;
  MeshPtr lamp[3];
  MeshPtr glow[3];
};

// Pole, arm and housing; x is across the road, the lamps face +z. The housing hangs over the
// lane's outer half so that a driver waiting at the line sees it.
MeshPtr PoleMesh(float poleX) {
  auto mesh = std::make_shared<engine::render::Mesh>();
  MeshBuilder b(*mesh);
  const glm::vec4 metal(0.16f, 0.17f, 0.19f, 1.0f);
  const glm::vec4 housing(0.05f, 0.05f, 0.06f, 1.0f);
  // The box is given by centre and size: 5.2 tall around 2.6, so the pole runs from the ground to
  // 5.2.
  b.AddBox({poleX, 2.6f, 0.0f}, {0.18f, 5.2f, 0.18f}, metal);
  // Centred halfway to the pole and as long as its distance, the arm reaches from the pole to the
  // housing at x = 0. The length needs std::abs because `poleX` is negative for the lights built
  // here.
  b.AddBox({poleX * 0.5f, 5.1f, 0.0f}, {std::abs(poleX), 0.12f, 0.12f}, metal);
  b.AddBox({0.0f, 4.45f, 0.0f}, {0.42f, 1.2f, 0.32f}, housing);
  for (int i = 0; i < 3; ++i) {
    // The lamp centres come out at 4.83, 4.45 and 4.07, evenly spaced about the housing's centre
    // at 4.45.
    const float y = 4.83f - 0.38f * static_cast<float>(i);
    b.AddBox({0.0f, y, 0.17f}, {0.3f, 0.3f, 0.02f}, glm::vec4(0.02f, 0.02f, 0.02f, 1.0f));
    b.AddBox({0.0f, y + 0.17f, 0.22f}, {0.34f, 0.04f, 0.12f}, housing);  // visor
  }
  mesh->MarkChanged();
  return mesh;
}

LightMeshes Meshes() {
  LightMeshes m;
  // The light's origin is `kLane` from the road's centre line and the pole `kPoleOffset`, so their
  // difference is the pole's distance from the light. It is negative because the driver's right is
  // -x in the light's frame.
  m.pole = PoleMesh(-(kPoleOffset - kLane));
  const glm::vec4 colors[] = {kRed, kAmber, kGreen};
  for (int i = 0; i < 3; ++i) {
    m.lamp[i] = std::make_shared<engine::render::Mesh>();
    MeshBuilder(*m.lamp[i]).AddBox({0, 0, 0}, {kLampSize, kLampSize, 0.03f}, colors[i] * 1.3f);
    m.lamp[i]->MarkChanged();
    m.glow[i] = std::make_shared<engine::render::Mesh>();
    // The quad lies at 0.05, in front of the lamp's face at 0.015, so the lamp doesn't cover its
    // own glow.
    MeshBuilder(*m.glow[i]).AddQuad({0, 0, 0.05f}, {1.4f, 1.4f}, colors[i] * 0.8f);
    m.glow[i]->MarkChanged();
  }
  return m;
}

// One light at the junction `centre` for the road leaving in map direction `d` (cars come
// in along -d and meet the light's face).
city::RoadLighter& AddLight(engine::Scene& scene, engine::Transform& parent,
                            const glm::vec3& centre, glm::ivec2 d, const LightMeshes& meshes,
                            LookAssets& assets) {
  // For d = (1, 0), `out` is (1, 0, 0), cars arrive heading towards -x, and their right is (0, 0,
  // 1).
  const glm::vec3 out(static_cast<float>(d.x), 0.0f, static_cast<float>(d.y));
  // The approaching car's right: the right of heading -d.
  const glm::vec3 right(static_cast<float>(-d.y), 0.0f, static_cast<float>(d.x));
  engine::SceneObject& light = scene.CreateObject("TrafficLight", &parent);
  light.SetLayer(engine::physics::Layers::kTrafficLights);
  // The barrier's centre is 0.6 m outside the junction's edge. With a depth of 0.6 it covers 0.3
  // to 0.9 m from the edge, clear of the junction itself. Looking along `out` turns the lamps on
  // +z towards the arriving cars.
  light.GetTransform().SetPositionAndRotation(
      centre + out * (kHalfTile + LIGHT_BARRIER_SETBACK) + right * kLane,
      engine::LookRotation(out));
  auto& barrier = light.AddComponent<engine::physics::CollisionBox>(
      glm::vec3(LIGHT_BARRIER_WIDTH, LIGHT_BARRIER_HEIGHT, LIGHT_BARRIER_DEPTH),
      glm::vec3(0.0f, LIGHT_BARRIER_HEIGHT * 0.5f, 0.0f));
  // A trigger reports cars without physically stopping them.
  barrier.SetIsTrigger(true);
  auto& lighter = light.AddComponent<city::RoadLighter>();

  // The signal: its own object on the city-blocks layer (the GPS map leaves it out). In the
  // light's frame, the approaching driver's right is -x.
  engine::SceneObject& signal = scene.CreateObject("Signal", &light.GetTransform());
  signal.SetLayer(kCityBlocksLayer);
  signal.AddComponent<MeshRenderer>(meshes.pole, assets.plain);
  std::vector<engine::Ref<engine::SceneObject>>* lists[] = {
      &lighter.redLights, &lighter.yellowLights, &lighter.greenLights};
  const char* names[] = {"Red", "Yellow", "Green"};
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& lamp = scene.CreateObject(names[i], &signal.GetTransform());
    lamp.SetLayer(kCityBlocksLayer);
    // The height formula is the one in PoleMesh; change both together. At z = 0.19 the lamp sits
    // against the dark plate, whose front face is at 0.18, and under the visor.
    lamp.GetTransform().SetLocalPosition({0.0f, 4.83f - 0.38f * static_cast<float>(i), 0.19f});
    lamp.AddComponent<MeshRenderer>(meshes.lamp[i], assets.emissive);
    engine::SceneObject& glow = scene.CreateObject("Glow", &lamp.GetTransform());
    glow.SetLayer(kCityBlocksLayer);
    glow.AddComponent<MeshRenderer>(meshes.glow[i], assets.glow);
    lists[i]->push_back(&lamp);
    // Every lamp starts dark. The glow is the lamp's child, so switching the lamp object switches
    // both.
    lamp.SetActive(false);
  }
  return lighter;
}

}  // namespace

std::vector<city::RoadLighterSwitcher*> BuildTrafficLights(engine::Scene& scene,
                                                           const BuiltCity& city) {
  const engine::SceneManager::Batch batch(scene.Manager());
  // Holds junction cells as well as ordinary ones, so a junction right next to another still gets
  // a light on that side.
  std::set<std::pair<int, int>> roads;
  for (const CityTile& t : city.tiles) roads.insert({t.cell.x, t.cell.y});
  LookAssets& assets = LookAssets::Of(scene);
  const LightMeshes meshes = Meshes();
  std::vector<city::RoadLighterSwitcher*> switchers;
  const glm::ivec2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const CityTile& t : city.tiles) {
    if (!t.tile->IsCross()) continue;
    engine::SceneObject& junction = scene.CreateObject("TrafficLights", &t.object->GetTransform());
    auto& switcher = junction.AddComponent<city::RoadLighterSwitcher>();
    const glm::vec3 centre = t.tile->Position();
    for (const glm::ivec2 d : dirs) {
      // No tile on this side means no cars arrive from there: a T junction gets three lights. With
      // arms at (1, 0), (-1, 0) and (0, 1), the first group gets two lights and the second one.
      if (roads.count({t.cell.x + d.x, t.cell.y + d.y}) == 0) continue;
      city::RoadLighter& light =
          AddLight(scene, junction.GetTransform(), centre, d, meshes, assets);
      (d.x != 0 ? switcher.firstGroup : switcher.secondGroup).lighters.push_back(&light);
    }
    switchers.push_back(&switcher);
  }
  return switchers;
}

}  // namespace game::scenes
