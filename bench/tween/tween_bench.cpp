/*
 * Measures the cost of one engine frame while thousands of tweens run. Each benchmark builds its
 * own engine, attaches the tween manager before creating tweens, and does all of this outside the
 * timed loop. The loop itself only calls RunFrame with a fixed 1/60 s step, so one iteration is
 * one frame.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace {

namespace tw = engine::tween;
constexpr float kFrame = 1.0f / 60.0f;

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "nightfare-bench";
  return o;
}

// Plain float tweens through getter and setter.
void BM_RunningFloatTweensPerFrame(benchmark::State& state) {
  engine::Engine engine(Options());
  tw::TweenManager::Attach(engine);
  std::vector<float> values(static_cast<std::size_t>(state.range(0)), 0.0f);
  // The closures keep references to the vector's elements, so the vector gets its full size first
  // and must not grow while the tweens run. At 1/60 s a frame, 1e6 s takes about 60 million
  // frames, so the tweens stay in progress while they are measured.
  for (float& v : values) {
    tw::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1e6f);
  }
  for (auto _ : state) engine.RunFrame(kFrame);
  benchmark::DoNotOptimize(values.data());
  state.counters["tweens"] = static_cast<double>(tw::TweenManager::Current().ActiveCount());
}
BENCHMARK(BM_RunningFloatTweensPerFrame)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Position tweens of scene objects (a world position through the hierarchy, linked to the
// object).
void BM_RunningMoveTweensPerFrame(benchmark::State& state) {
  engine::Engine engine(Options());
  tw::TweenManager::Attach(engine);
  engine.Scenes().RegisterScene("Bench", [](engine::Scene&) {});
  engine::Scene* scene = engine.Scenes().LoadScene("Bench");
  for (long i = 0; i < state.range(0); ++i) {
    engine::SceneObject& o = scene->CreateObject("mover");
    tw::Move(o.GetTransform(), {100.0f, 0.0f, static_cast<float>(i)}, 1e6f);
  }
  for (auto _ : state) engine.RunFrame(kFrame);
  state.counters["tweens"] = static_cast<double>(tw::TweenManager::Current().ActiveCount());
}
BENCHMARK(BM_RunningMoveTweensPerFrame)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Sequences of three tweens each (2,500 sequences, 7,500 tweens), looping.
void BM_RunningSequencesPerFrame(benchmark::State& state) {
  engine::Engine engine(Options());
  tw::TweenManager::Attach(engine);
  std::vector<float> values(static_cast<std::size_t>(state.range(0)) * 3, 0.0f);
  for (long i = 0; i < state.range(0); ++i) {
    float* v = &values[static_cast<std::size_t>(i) * 3];
    // `x` refers to a vector element, and capturing it by reference binds to that element, so the
    // closures stay valid after `make` returns.
    auto make = [](float& x) {
      return tw::To<float>([&x] { return x; }, [&x](const float& y) { x = y; }, 1.0f, 0.5f);
    };
    // The second tween runs beside the first and the third follows them: 0.5 s + 0.5 s makes a
    // loop of 1 s, or 60 frames.
    tw::MakeSequence().Append(make(v[0])).Join(make(v[1])).Append(make(v[2])).SetLoops(-1);
  }
  for (auto _ : state) engine.RunFrame(kFrame);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_RunningSequencesPerFrame)->Arg(2500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
