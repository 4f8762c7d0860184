#include <benchmark/benchmark.h>

#include "engine/di/container.h"

namespace {

using namespace engine::di;

struct IMoney {
  virtual ~IMoney() = default;
  virtual int Amount() const = 0;
};
struct Money : IMoney {
  int Amount() const override { return 3; }
};
struct Day {
  int index = 1;
};
struct Provider {
  using Dependencies = Types<IMoney, Day>;
  Provider(IMoney& m, Day& d) : money(&m), day(&d) {}
  IMoney* money;
  Day* day;
};

// Resolving a shared instance already made, in the container that binds it.
void BM_ResolveSingle(benchmark::State& state) {
  engine::Engine engine;
  Container c;
  c.BindInterfaces<Money, IMoney>().Shared();
  c.Resolve<IMoney>();
  for (auto _ : state) benchmark::DoNotOptimize(&c.Resolve<IMoney>());
}
BENCHMARK(BM_ResolveSingle);

// The user-interface case: found two parents up (ui -> game -> project).
void BM_ResolveThroughTwoParents(benchmark::State& state) {
  engine::Engine engine;
  Container project;
  project.BindInterfaces<Money, IMoney>().Shared();
  for (int i = 0; i < 30; ++i) project.Bind<Day>().Shared();  // a realistically full table
  Container game(&project);
  Container ui(&game);
  ui.Resolve<IMoney>();
  for (auto _ : state) benchmark::DoNotOptimize(&ui.Resolve<IMoney>());
}
BENCHMARK(BM_ResolveThroughTwoParents);

// A new object per request with two dependencies (kept by the container, as it owns them).
void BM_ResolveTransientWithDependencies(benchmark::State& state) {
  engine::Engine engine;
  Container c;
  c.BindInterfaces<Money, IMoney>().Shared();
  c.Bind<Day>().Shared();
  c.Bind<Provider>().PerRequest();
  for (auto _ : state) benchmark::DoNotOptimize(&c.Resolve<Provider>());
}
BENCHMARK(BM_ResolveTransientWithDependencies)->Iterations(200000);

// Instantiate: a factory's object, owned by the caller.
void BM_InstantiateWithDependencies(benchmark::State& state) {
  engine::Engine engine;
  Container c;
  c.BindInterfaces<Money, IMoney>().Shared();
  c.Bind<Day>().Shared();
  for (auto _ : state) benchmark::DoNotOptimize(c.Instantiate<Provider>());
}
BENCHMARK(BM_InstantiateWithDependencies);

}  // namespace
BENCHMARK_MAIN();
