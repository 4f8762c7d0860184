#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/di/context.h"
#include "engine/scene/scene_manager.h"
#include "game/vehicles/navigation/city_car_navigation_center.h"
#include "tests/game/scenes/traffic/traffic_scene.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/night_city_day.h"

namespace {

// A steady frame is one in which no scene object is made or destroyed (a pedestrian or car
// spawned or removed, a passenger's figure) and no car is given a new route (the route
// search builds its lists). Everything else — the traffic driving and braking, lights
// switching, pedestrians walking, the taxi on its way, the dashboard, tweens, flows that
// wait a frame or a delay, triggers, the physics step — must not touch the heap.
struct SteadyCount {
  int steady = 0;      // frames that were steady
  int allocating = 0;  // ... and allocated anyway
  long most = 0;       // the most allocations in one of them
};

SteadyCount CountSteady(engine::Engine& engine, game::vehicles::CityCarNavigationCenter& routes,
                        int frames, float dt) {
  SteadyCount count;
  for (int i = 0; i < frames; ++i) {
    const auto churn = [&] {
      return engine.Scenes().CreatedObjectCount() + engine.Scenes().DestroyedObjectCount() +
             routes.RequestCount();
    };
    const auto before = churn();
    const long n = nf_test::AllocationsIn([&] { engine.RunFrame(dt); });
    if (churn() != before) {
      if (n > 0 && std::getenv("NF_ALLOC_TRACE")) std::fputs("==== not steady\n", stderr);
      continue;
    }
    ++count.steady;
    if (n > 0) {
      ++count.allocating;
      count.most = std::max(count.most, n);
      if (std::getenv("NF_ALLOC_TRACE")) std::fprintf(stderr, "==== steady frame %d\n", i);
    }
  }
  return count;
}

game::vehicles::CityCarNavigationCenter& Routes(engine::di::Container& container) {
  auto* routes = dynamic_cast<game::vehicles::CityCarNavigationCenter*>(
      &container.Resolve<game::vehicles::ICityCarNavigationCenter>());
  if (routes == nullptr) throw std::logic_error("the scene has another navigation centre");
  return *routes;
}

constexpr const char* kHint = "run with NF_ALLOC_TRACE=1 for the call stacks";

// The shipped game scene during its first day: the taxi driving its first orders through the
// traffic (20 cars), lights and pedestrians, with the dashboard. The first seconds (the scene's
// start, the traffic's fill-up, warming buffers) are not measured.
TEST(SteadyGameFrame, ADayFrameAllocatesNothing) {
  nf_support::NightCityDay day("nf_steady_day");
  engine::Engine& engine = day.GetEngine();
  day.RunFrames(600);
  engine::Scene* scene = engine.Scenes().GetSceneByName("NightCityNew");
  ASSERT_NE(scene, nullptr);
  auto& routes = Routes(*scene->Extension<engine::di::SceneContext>().GetContainer());
  const int frames = 900;
  const SteadyCount count = CountSteady(engine, routes, frames, nf_support::NightCityDay::kFrame);
  EXPECT_GT(count.steady, frames / 2) << "too few steady frames to tell";
  EXPECT_EQ(count.allocating, 0) << count.allocating << " steady frames allocated, up to "
                                 << count.most << " times; " << kHint;
}

// The traffic of the shipped city with 100 cars, frames of one fixed step.
TEST(SteadyGameFrame, ATrafficFrameWithAHundredCarsAllocatesNothing) {
  game::scenes::TrafficSettings settings;
  settings.carsInCity = 100;
  game::scenes::testing::TrafficScene traffic(settings, 7);
  engine::Engine& engine = traffic.GetEngine();
  constexpr float kStep = 0.02f;
  engine.RunFor(1.5f, kStep);
  while (traffic.Controller().FillRunning()) engine.RunFrame(kStep);
  for (int i = 0; i < 150; ++i) engine.RunFrame(kStep);
  ASSERT_GE(traffic.Center().EnrolledCount(), 90u);
  const int frames = 300;
  const SteadyCount count = CountSteady(engine, Routes(traffic.Container()), frames, kStep);
  EXPECT_GT(count.steady, frames / 4) << "too few steady frames to tell";
  EXPECT_EQ(count.allocating, 0) << count.allocating << " steady frames allocated, up to "
                                 << count.most << " times; " << kHint;
}

}  // namespace
