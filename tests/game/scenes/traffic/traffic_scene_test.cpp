#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "game/city/lights/road_lighter.h"
#include "game/city/lights/road_lighter_switcher.h"
#include "game/vehicles/ai/car_ai.h"
#include "game/vehicles/traffic/car_accident_storage.h"
#include "game/vehicles/traffic/car_ai_traffic_view.h"
#include "game/vehicles/traffic/car_spawner.h"
#include "game/vehicles/traffic/pedestrians.h"
#include "traffic_scene.h"

namespace game::scenes {
namespace {

using testing::TrafficScene;
constexpr float kFrame = 0.02f;
constexpr float kOffRoadGrace = 2.0f;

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
}

// The game scene's traffic for a while (NF_TRAFFIC_SOAK_SECONDS, default 60 s of game time;
// NF_TRAFFIC_SOAK_SEED, default 1):
// cars stay on the road (a car that leaves it falls and is removed within kOffRoadGrace),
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
  // Car-frames off a tile's square, and the cars off it with the time they left it.
  int offRoad = 0;
  int offRoadEpisodes = 0;
  std::unordered_map<const vehicles::CarView*, float> offRoadSince;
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
      if (!scene.OnRoad(at)) {
        ++offRoad;
        auto [left, first] = offRoadSince.try_emplace(car, now);
        if (first) ++offRoadEpisodes;
        ASSERT_LT(now - left->second, kOffRoadGrace)
            << car->Object().Name() << " off the road at " << at.x << ", " << at.y << ", " << at.z
            << " since " << left->second << " s";
      } else {
        offRoadSince.erase(car);
      }
      const bool wreck = traffic.AccidentStorage().IsWaiting(*car);
      auto [it, added] = still.try_emplace(car, Still{at, now});
      if (wreck || glm::distance(at, it->second.at) > 1.0f) it->second = {at, now};
      longestStill = std::max(longestStill, now - it->second.since);
    }
  }
  std::printf(
      "soak %.0f s: %d removals, %d stuck cars cleared, %d fallen off the road, longest stand "
      "%.1f s, %d car-frames off a tile in %d episodes\n",
      static_cast<double>(seconds), removals, traffic.StuckCleared(), traffic.FallenRemoved(),
      static_cast<double>(longestStill), offRoad, offRoadEpisodes);
  EXPECT_LE(offRoadEpisodes, 1 + static_cast<int>(seconds / 300.0f));
  const float stuck = scene.Traffic().settings->stuckTime;
  EXPECT_LE(longestStill, stuck + 0.1f);
  EXPECT_LE(traffic.StuckCleared(), 1 + static_cast<int>(seconds / 60.0f)) << "gridlocks are rare";
}

}  // namespace
}  // namespace game::scenes
