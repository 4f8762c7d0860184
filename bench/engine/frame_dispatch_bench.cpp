#include <benchmark/benchmark.h>

#include "engine/scene/engine.h"

namespace {

// Does a little work per frame so the call is not optimised away.
class Spinner : public engine::Component {
 public:
  float angle = 0.0f;

 protected:
  void Update() override { angle += 0.5f; }
};

class FullSpinner : public Spinner {
 protected:
  void PhysicsStep() override { angle -= 0.25f; }
  void AfterUpdate() override { angle *= 0.999f; }
};

template <class C>
void FrameDispatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine engine;
  engine.Scenes().RegisterScene("Bench", [count](engine::Scene& scene) {
    for (int i = 0; i < count; ++i) scene.CreateObject("spinner").AddComponent<C>();
  });
  engine.Scenes().LoadScene("Bench");
  engine.RunFrame(engine::Clock::kFixedStep);  // starts them
  for (auto _ : state) {
    // One fixed step per frame: PhysicsStep, Update and AfterUpdate each run once.
    engine.RunFrame(engine::Clock::kFixedStep);
  }
  state.SetItemsProcessed(state.iterations() * count);
  // Seconds per component update, shown with a unit prefix ("9.5n" is 9.5 ns).
  state.counters["per_component"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A whole frame of `count` components with an Update (and, for the full one, a PhysicsStep
// and a AfterUpdate too); ns_per_component is the frame time divided by the count.
void BM_FrameUpdateOnly(benchmark::State& state) {
  FrameDispatch<Spinner>(state);
}
void BM_FrameAllCallbacks(benchmark::State& state) {
  FrameDispatch<FullSpinner>(state);
}
// A scene as the game's: most components override no per-frame callback (views, colliders,
// markers); one in ten has an Update. 1,440 components per frame.
class Marker : public engine::Component {};
void BM_FrameMostlyStatic(benchmark::State& state) {
  engine::Engine engine;
  engine.Scenes().RegisterScene("Bench", [](engine::Scene& scene) {
    for (int i = 0; i < 1440; ++i) {
      engine::SceneObject& o = scene.CreateObject("o");
      if (i % 10 == 0) {
        o.AddComponent<Spinner>();
      } else {
        o.AddComponent<Marker>();
      }
    }
  });
  engine.Scenes().LoadScene("Bench");
  engine.RunFrame(engine::Clock::kFixedStep);
  for (auto _ : state) engine.RunFrame(engine::Clock::kFixedStep);
}
BENCHMARK(BM_FrameMostlyStatic);

BENCHMARK(BM_FrameUpdateOnly)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameAllCallbacks)->Arg(10000);

// Building and destroying objects: a traffic car spawned and wrecked, 100 at a time.
void BM_CreateAndDestroyObjects(benchmark::State& state) {
  engine::Engine engine;
  engine.Scenes().RegisterScene("Bench", [](engine::Scene& scene) {
    for (int i = 0; i < 10000; ++i) scene.CreateObject("static").AddComponent<Spinner>();
  });
  engine::Scene* scene = engine.Scenes().LoadScene("Bench");
  std::vector<engine::SceneObject*> made;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      engine::SceneObject& car = scene->CreateObject("car");
      scene->CreateObject("wheel", &car.GetTransform()).AddComponent<Spinner>();
      car.AddComponent<Spinner>();
      made.push_back(&car);
    }
    for (engine::SceneObject* car : made) engine.Scenes().Destroy(*car);
    made.clear();
    engine.RunFrame(0.0f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroyObjects);

}  // namespace
