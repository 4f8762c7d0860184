#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/city/lights/road_lighter.h"
#include "game/city/lights/road_lighter_switcher.h"
#include "game/vehicles/ai/car_ai.h"
#include "game/vehicles/navigation/car_agent_navigation.h"
#include "game/vehicles/traffic/car_accident_storage.h"
#include "game/vehicles/traffic/car_ai_traffic_view.h"
#include "game/vehicles/traffic/car_spawner.h"
#include "game/vehicles/traffic/pedestrians.h"
#include "traffic_scene.h"

namespace game::scenes {
namespace {

using testing::TrafficScene;
constexpr float kFrame = 0.02f;

TEST(TrafficScene, TheCityFillsUpOneCarPerFrameWithLightsAndPedestrians) {
  TrafficScene scene;
  EXPECT_FALSE(scene.Traffic().junctions.empty());
  EXPECT_FALSE(scene.Traffic().pedestrians.empty());
  engine::Engine& engine = scene.GetEngine();
  engine.RunFrame(kFrame);
  const std::size_t afterOne = scene.Center().EnrolledCount();
  EXPECT_LE(afterOne, 2u);
  engine.RunFor(2.0f, kFrame);
  EXPECT_EQ(scene.Center().EnrolledCount(), 20u);
  for (const auto& [car, data] : scene.Center().AiCars()) {
    EXPECT_FALSE(scene.Map().GetTileFromPosition(car->Position())->IsCross());
  }
  // Lights are cycling and pedestrians are walking.
  int green = 0;
  for (const city::RoadLighterSwitcher* junction : scene.Traffic().junctions) {
    for (const auto& light : junction->firstGroup.lighters) {
      green += light->State() == city::LighterState::Green;
    }
  }
  EXPECT_GT(green, 0);
  engine.RunFor(3.0f, kFrame);
  EXPECT_GT(scene.GetScene().FindComponents<engine::anim::Animator>().size(), 0u);
}

// A light at a junction entered from a straight road, its switcher held so that the test
// sets the light; one traffic car 1.5 tiles before it in the approaching lane.
TEST(TrafficScene, ACarStopsAtARedLightFacingItAndGoesOnAtGreen) {
  TrafficSettings settings;
  settings.carsInCity = 0;
  settings.pedestrianWalks = 0;
  TrafficScene scene(settings);
  for (auto* junction : scene.Traffic().junctions) junction->SetEnabled(false);
  city::RoadLighter* light = nullptr;
  glm::vec3 heading{0.0f};
  for (auto* junction : scene.Traffic().junctions) {
    for (auto* group : {&junction->firstGroup, &junction->secondGroup}) {
      for (const auto& ref : group->lighters) {
        const glm::vec3 out = ref->GetTransform().Forward();
        const glm::vec3 a = ref->GetTransform().Position() + out * 12.0f;
        const glm::vec3 b = a + out * 24.0f;
        const auto* tileA = scene.Map().GetTileFromPosition(a);
        const auto* tileB = scene.Map().GetTileFromPosition(b);
        if (light == nullptr && tileA && tileB && !tileA->IsCross() && !tileB->IsCross() &&
            glm::distance(tileB->Position(), b) < 6.0f) {
          light = ref.Get();
          heading = -out;
        }
      }
    }
  }
  ASSERT_NE(light, nullptr);
  light->SetLighterOn(city::LighterState::Red);
  const glm::vec3 barrier = light->GetTransform().Position();
  engine::Engine& engine = scene.GetEngine();
  engine.RunFor(1.5f, kFrame);  // past the centre's start-up

  auto& spawner = scene.Container().Resolve<vehicles::CarSpawnerView>();
  auto& factory = scene.Container().Resolve<vehicles::CarViewFactory>();
  vehicles::CarView* car = factory.Create(spawner.cars.front());
  ASSERT_NE(car, nullptr);
  car->GetTransform().SetPositionAndRotation(barrier - heading * 20.0f + glm::vec3(0, 0.6f, 0),
                                             engine::LookRotation(heading));
  scene.Center().AddCar(*car);
  car->Object().Attached<vehicles::CarAI>()->ConfigureAi(30.0f, nullptr);
  auto ahead = [&] { return glm::dot(barrier - car->GetTransform().Position(), heading); };
  engine.RunFor(10.0f, kFrame);
  const auto* body = car->Object().Attached<engine::physics::RigidBody>();
  EXPECT_LT(glm::length(body->Velocity()), 0.3f) << "standing at the red light";
  EXPECT_GT(ahead(), 2.0f) << "its front short of the barrier";
  EXPECT_LT(ahead(), 4.5f) << "and close to it";
  EXPECT_FLOAT_EQ(car->Speed(), 0.0f);

  light->SetLighterOn(city::LighterState::Green);
  engine.RunFor(4.0f, kFrame);
  EXPECT_LT(ahead(), -4.0f) << "through the junction at green";
}

// Each traffic model, made from its template and put on a straight tile, drives to the end of
// a route and turns round on the spot for the next one (a route back the way it came): it
// stays on its tile and ends up in the other lane, facing the other way. A car whose hull
// was left where the template stood hooked it into the ground when it leant into the turn.
TEST(TrafficScene, ACarPlacedFromItsTemplateTurnsRoundWithinItsTile) {
  TrafficSettings settings;
  settings.carsInCity = 0;
  settings.pedestrianWalks = 0;
  TrafficScene scene(settings);
  engine::Engine& engine = scene.GetEngine();
  for (auto* junction : scene.Traffic().junctions) junction->SetEnabled(false);
  engine.RunFor(1.5f, kFrame);  // past the centre's start-up
  for (auto* junction : scene.Traffic().junctions) {
    for (auto* group : {&junction->firstGroup, &junction->secondGroup}) {
      for (const auto& light : group->lighters) light->SetLighterOn(city::LighterState::Green);
    }
  }
  // Three tiles of a street along +z, no junction among them, empty cells beside the last.
  city::ICityRoadMap& map = scene.Map();
  const auto tile = [&](int x, int y) { return map.HasTile(x, y) ? map.GetTile(x, y) : nullptr; };
  const auto plain = [&](int x, int y) { return tile(x, y) != nullptr && !tile(x, y)->IsCross(); };
  city::RoadTile* street[3] = {};
  for (const auto& t : map.Map()) {
    const int x = t->X();
    const int y = t->Y();
    if (plain(x, y) && plain(x, y + 1) && plain(x, y + 2) && !tile(x - 1, y + 2) &&
        !tile(x + 1, y + 2)) {
      street[0] = tile(x, y);
      street[1] = tile(x, y + 1);
      street[2] = tile(x, y + 2);
      break;
    }
  }
  ASSERT_NE(street[0], nullptr);
  const glm::vec3 end = street[2]->Position();
  constexpr float lane = city::RoadTile::ROAD_WIDTH;
  constexpr float half = city::RoadTile::HALF_TILE_SIZE;

  auto& spawner = scene.Container().Resolve<vehicles::CarSpawnerView>();
  auto& factory = scene.Container().Resolve<vehicles::CarViewFactory>();
  for (const auto& model : spawner.cars) {
    vehicles::CarView* car = factory.Create(model);
    ASSERT_NE(car, nullptr);
    SCOPED_TRACE(car->Object().Name());
    car->GetTransform().SetPositionAndRotation(
        street[1]->Position() + glm::vec3(lane, 0.6f, -half + 3.0f),
        engine::LookRotation({0, 0, 1}));
    scene.Center().AddCar(*car);
    car->Object().Attached<vehicles::CarAI>()->ConfigureAi(30.0f, nullptr);
    engine.RunFrame(kFrame);
    // Its hull is where the car stands: a ray down onto the car meets its own body.
    engine::physics::RaycastHit hit;
    const glm::vec3 above = car->Position() + glm::vec3(0.0f, 5.0f, 0.0f);
    ASSERT_TRUE(engine::physics::PhysicsWorld::Of(scene.GetScene())
                    .Raycast({above, {0, -1, 0}}, hit, 10.0f,
                             engine::physics::LayerBit(engine::physics::Layers::kCars)));
    EXPECT_EQ(hit.rigidBody, car->Object().Attached<engine::physics::RigidBody>());
    auto* navigation = car->Object().Attached<vehicles::CarAgentNavigation>();
    int arrivals = 0;
    const auto token = navigation->onNavigationFinish.Add([&] { ++arrivals; });
    car->LoadCarPath({street[1], street[2]});
    for (int frame = 0; frame < 500 && arrivals == 0; ++frame) engine.RunFrame(kFrame);
    ASSERT_EQ(arrivals, 1);
    car->LoadCarPath({street[2], street[1], street[0]});
    float widest = 0.0f;
    for (int frame = 0; frame < 1000 && arrivals == 1; ++frame) {
      engine.RunFrame(kFrame);
      const glm::vec3 at = car->Position();
      ASSERT_TRUE(scene.OnRoad(at)) << "at " << at.x << ", " << at.y << ", " << at.z;
      widest = std::max(widest, std::abs(at.x - end.x));
    }
    EXPECT_EQ(arrivals, 2) << "the way back was driven";
    EXPECT_LT(widest, half - 2.0f) << "the turn fits the tile";
    EXPECT_NEAR(car->Position().x, end.x - lane, 1.0f) << "in the lane back";
    EXPECT_LT(car->GetTransform().Forward().z, -0.95f) << "facing back";
    navigation->onNavigationFinish.Remove(token);
    scene.Center().RemoveCar(*car);
    scene.GetScene().Manager().Destroy(car->Object());
    engine.RunFrame(kFrame);
  }
}

// Walkers leave their spawner a little turned and to one side; every one of them is removed
// at the end of its walk, none walks on past it (the scene would fill up with figures).
TEST(TrafficScene, PedestriansAreRemovedAtTheEndOfTheirWalk) {
  TrafficSettings settings;
  settings.carsInCity = 0;
  TrafficScene scene(settings);
  std::vector<engine::SceneObject*> ends;
  for (engine::Transform* child : scene.Traffic().root->GetTransform().Children()) {
    if (child->Object().Name() == "PedestrianDestroyer") ends.push_back(&child->Object());
  }
  const auto& starts = scene.Traffic().pedestrians;
  ASSERT_EQ(ends.size(), starts.size());
  ASSERT_FALSE(starts.empty());
  // Long enough for the slowest walker to reach the end and walk well past it.
  scene.GetEngine().RunFor(90.0f, kFrame);
  int walking = 0;
  int spawned = 0;
  for (const vehicles::SPAWNER* start : starts) spawned += start->SpawnedCount();
  for (engine::SceneObject* root : scene.GetScene().RootObjects()) {
    if (root->Name() != "Pedestrian" || root->IsDestroyed()) continue;
    ++walking;
    const glm::vec3 at = root->GetTransform().Position();
    bool onAWalk = false;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const glm::vec3 from = starts[i]->GetTransform().Position();
      const glm::vec3 to = ends[i]->GetTransform().Position();
      const glm::vec3 along = glm::normalize(to - from);
      const float travelled = glm::dot(at - from, along);
      const float aside = glm::length((at - from) - along * travelled);
      if (travelled > -1.0f && travelled < glm::distance(from, to) + 2.0f && aside < 8.0f)
        onAWalk = true;
    }
    EXPECT_TRUE(onAWalk) << "a pedestrian walked past the end of its walk, at " << at.x << ", "
                         << at.z;
  }
  EXPECT_GT(walking, 0);
  EXPECT_LT(walking, spawned / 2) << "most walkers of 90 s have arrived";
  // Walkers overlap no road tile (each would stand on one or two): the overlaps left are the
  // taxi's with its tile and walkers passing each other or their destroyer.
  const auto* world = engine::physics::PhysicsWorld::Find(scene.GetScene());
  ASSERT_NE(world, nullptr);
  EXPECT_LT(world->TriggerPairCount(), static_cast<std::size_t>(walking));
}

// The game scene's traffic for a while (NF_TRAFFIC_SOAK_SECONDS, default 60 s of game time;
// NF_TRAFFIC_SOAK_SEED, default 1):
// no car ever leaves the road surface (a tile's square),
// nobody stands still for longer than the stuck rule allows, and the city holds its 20 cars
// apart from wrecks waiting for removal.
TEST(TrafficScene, Soak) {
  float seconds = 60.0f;
  if (const char* env = std::getenv("NF_TRAFFIC_SOAK_SECONDS")) seconds = std::stof(env);
  std::uint64_t seed = 1;
  if (const char* env = std::getenv("NF_TRAFFIC_SOAK_SEED")) seed = std::stoull(env);
  TrafficScene scene({}, seed);
  engine::Engine& engine = scene.GetEngine();
  engine.RunFor(2.0f, kFrame);
  auto& center = scene.Center();
  auto& traffic = scene.Controller();
  int removals = 0;
  int lastRemovalFrame = -100;
  int frame = 0;
  center.CarRemoveFromCenterEvent().Add([&](vehicles::CarView&) {
    ++removals;
    lastRemovalFrame = frame;
  });
  struct Still {
    glm::vec3 at;
    float since;
  };
  std::unordered_map<const vehicles::CarView*, Still> still;
  float longestStill = 0.0f;
  const int frames = static_cast<int>(seconds / kFrame);
  for (frame = 0; frame < frames; ++frame) {
    engine.RunFrame(kFrame);
    const float now = engine.GetClock().Time();
    if (frame - lastRemovalFrame > 3) {
      ASSERT_EQ(center.EnrolledCount(), 20u) << "at " << now << " s";
    }
    for (const auto& [car, data] : center.AiCars()) {
      ASSERT_TRUE(data.alive.Alive()) << "an enrolled car was destroyed at " << now << " s";
      const glm::vec3 at = car->Position();
      ASSERT_TRUE(scene.OnRoad(at)) << car->Object().Name() << " off the road at " << at.x << ", "
                                    << at.y << ", " << at.z << " at " << now << " s";
      const bool wreck = traffic.AccidentStorage().IsWaiting(*car);
      auto [it, added] = still.try_emplace(car, Still{at, now});
      if (wreck || glm::distance(at, it->second.at) > 1.0f) it->second = {at, now};
      longestStill = std::max(longestStill, now - it->second.since);
    }
  }
  std::printf(
      "soak %.0f s: %d removals, %d stuck cars cleared, %d fallen off the road, longest stand "
      "%.1f s\n",
      static_cast<double>(seconds), removals, traffic.StuckCleared(), traffic.FallenRemoved(),
      static_cast<double>(longestStill));
  EXPECT_EQ(traffic.FallenRemoved(), 0);
  const float stuck = scene.Traffic().settings->stuckTime;
  EXPECT_LE(longestStill, stuck + 0.1f);
  EXPECT_LE(traffic.StuckCleared(), 1 + static_cast<int>(seconds / 60.0f)) << "gridlocks are rare";
}

}  // namespace
}  // namespace game::scenes
