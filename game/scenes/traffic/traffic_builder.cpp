#include "game/scenes/traffic/traffic_builder.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/city/road_tile.h"
#include "game/scenes/cars/car_templates.h"
#include "game/scenes/city/city_builder.h"
#include "game/scenes/traffic/pedestrian_figures.h"
#include "game/scenes/traffic/traffic_lights_builder.h"
#include "game/vehicles/ai/car_ai_center_view.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/traffic/car_ai_traffic_view.h"
#include "game/vehicles/traffic/car_spawner.h"
#include "game/vehicles/traffic/pedestrians.h"

namespace game::scenes {
namespace {

constexpr float kTile = city::RoadTile::TILE_SIZE;
// Pedestrians walk in the middle of the pavement, this far from the road's centre line.
constexpr float kPavement = 9.0f;

// Walkers leave the spawner up to this many degrees off the walk's line and up to
// kWalkSideways metres to its side.
constexpr float kWalkDeviation = 3.0f;
constexpr float kWalkSideways = 1.0f;

// The width that catches every walker at the end of a walk of `length` metres.
float DestroyerWidth(float length) {
  const float spread = kWalkSideways + length * std::tan(glm::radians(kWalkDeviation));
  return 2.0f * (spread + 1.0f);
}

// Straight stretches of three ordinary tiles along x or z, nearest the taxi first: a walk
// starts at the first tile's far edge and ends at the third's near edge.
std::vector<std::pair<glm::vec3, glm::vec3>> Walks(const BuiltCity& city, int count) {
  std::set<std::pair<int, int>> ordinary;
  for (const CityTile& t : city.tiles) {
    if (!t.tile->IsCross()) ordinary.insert({t.cell.x, t.cell.y});
  }
  struct Candidate {
    float distance;
    glm::vec3 from, to;
  };
  std::vector<Candidate> candidates;
  for (const CityTile& t : city.tiles) {
    for (const glm::ivec2 axis : {glm::ivec2(1, 0), glm::ivec2(0, 1)}) {
      const glm::ivec2 c = t.cell;
      if (!ordinary.count({c.x, c.y}) || !ordinary.count({c.x + axis.x, c.y + axis.y}) ||
          !ordinary.count({c.x + 2 * axis.x, c.y + 2 * axis.y})) {
        continue;
      }
      const glm::vec3 along(static_cast<float>(axis.x), 0.0f, static_cast<float>(axis.y));
      const glm::vec3 side(static_cast<float>(axis.y), 0.0f, static_cast<float>(-axis.x));
      const glm::vec3 start = t.tile->Position() + side * kPavement - along * (kTile * 0.4f);
      const glm::vec3 end = start + along * (kTile * 2.8f);
      candidates.push_back({glm::distance(t.tile->Position(), city.taxiStartPosition), start, end});
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  std::vector<std::pair<glm::vec3, glm::vec3>> walks;
  for (const Candidate& c : candidates) {
    if (static_cast<int>(walks.size()) >= count) break;
    // Keep walks apart.
    const bool near = std::any_of(walks.begin(), walks.end(), [&](const auto& w) {
      return glm::distance(w.first, c.from) < kTile * 2.0f;
    });
    if (!near) walks.push_back({c.from, c.to});
  }
  return walks;
}

}  // namespace

BuiltTraffic BuildTraffic(engine::Scene& scene, const BuiltCity& city, const CarModels& models,
                          vehicles::CarView* taxi, const TrafficSettings& settings) {
  engine::Engine& engine = scene.Manager().GetEngine();
  // The barriers are seen by probes only: no contacts or trigger events with anything.
  auto& layers = engine::physics::PhysicsSystem::Of(engine).GetLayers();
  for (int layer = 0; layer < engine::physics::kLayerCount; ++layer) {
    layers.SetIgnoreCollision(engine::physics::Layers::kTrafficLights, layer);
  }
  // Walkers and road tiles have nothing to tell each other: the tiles' trackers count cars,
  // and a walker hears only the destroyer at the end of its walk. Without this, every
  // walker's trigger is tested against the tile under it each step.
  layers.SetIgnoreCollision(engine::physics::Layers::kPedestrians, engine::physics::Layers::kRoads);

  BuiltTraffic built;
  {
    const engine::SceneManager::Batch batch(scene.Manager());
    engine::SceneObject& root = scene.CreateObject("Traffic");
    built.root = &root;
    built.center = &root.AddComponent<vehicles::CarAICenterView>();
    built.center->autoEnableAI = true;
    built.center->centerCar = taxi;
    built.center->minTopSpeed = settings.minTopSpeed;
    built.center->maxTopSpeed = settings.maxTopSpeed;
    built.settings = &root.AddComponent<vehicles::CarAITrafficView>();
    built.settings->carsInCity = settings.carsInCity;
    built.settings->accidentIdleTime = settings.accidentIdleTime;
    built.spawner = &root.AddComponent<vehicles::CarSpawnerView>();
    built.spawner->cars = TrafficTemplateNames(models);

    const std::vector<std::string> figures = RegisterPedestrianTemplates(engine.GetResources());
    for (const auto& [from, to] : Walks(city, settings.pedestrianWalks)) {
      engine::SceneObject& start = scene.CreateObject("PedestrianSpawner", &root.GetTransform());
      start.SetLayer(engine::physics::Layers::kPedestrians);
      start.GetTransform().SetPositionAndRotation(from, engine::LookRotation(to - from));
      auto& spawner = start.AddComponent<vehicles::SPAWNER>();
      spawner.characters = figures;
      spawner.F_anim = FemaleWalkController();
      spawner.M_anim = MaleWalkController();
      spawner.randomTime = 1.0f;
      spawner.deviation = kWalkDeviation;
      built.pedestrians.push_back(&spawner);
      engine::SceneObject& end = scene.CreateObject("PedestrianDestroyer", &root.GetTransform());
      end.SetLayer(engine::physics::Layers::kPedestrians);
      end.GetTransform().SetPositionAndRotation(to, engine::LookRotation(to - from));
      // As wide as the walkers spread by the end: one that walked past would walk on for
      // ever (a figure more every few seconds, all day long).
      end.AddComponent<engine::physics::CollisionBox>(
             glm::vec3(DestroyerWidth(glm::distance(from, to)), 3.0f, 1.0f),
             glm::vec3(0.0f, 1.5f, 0.5f))
          .SetIsTrigger(true);
      end.AddComponent<vehicles::DESTROYER>();
    }
  }
  if (settings.lights) built.junctions = BuildTrafficLights(scene, city);
  return built;
}

}  // namespace game::scenes
