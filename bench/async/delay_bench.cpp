/*
 * Measures what an engine frame costs while thousands of coroutine delays are waiting. Each
 * benchmark builds its own engine, attaches the scheduler before any delay starts, arms its delays
 * outside the timed loop and then times frames of a fixed step. The looping flows add to a shared
 * counter, which is checked after timing to show that no flow missed a frame.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"

namespace {

using namespace engine::async;

constexpr float kFrame = 1.0f / 60.0f;

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "nightfare-bench";
  return o;
}

// Loops for ever, so callers start it and let go of the task. The counter is held by reference and
// must stay alive while frames run.
Task<> EveryFrame(long& resumed) {
  for (;;) {
    co_await Delay(kFrame, TimeKind::Scaled);
    ++resumed;
  }
}

Task<> EveryFrameOnToken(long& resumed, CancellationToken token) {
  for (;;) {
    co_await Delay(kFrame, TimeKind::Unscaled, token);
    ++resumed;
  }
}

// Flows that each wait one frame, over and over: every frame resolves and re-arms them all.
void BM_ConcurrentDelaysPerFrame(benchmark::State& state) {
  engine::Engine engine(Options());
  Scheduler::Attach(engine);
  const auto flows = state.range(0);
  long resumed = 0;
  for (long i = 0; i < flows; ++i) EveryFrame(resumed).Forget();
  for (auto _ : state) engine.RunFrame(kFrame);
  // Each flow must resume exactly once per timed frame: 10,000 flows over 50 frames must count
  // 500,000, or the result is marked as an error.
  if (resumed != flows * static_cast<long>(state.iterations())) state.SkipWithError("missed");
  state.counters["delays/frame"] = static_cast<double>(flows);
}
BENCHMARK(BM_ConcurrentDelaysPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with every delay registered on a long-lived token (the root token's case).
void BM_ConcurrentDelaysOnATokenPerFrame(benchmark::State& state) {
  engine::Engine engine(Options());
  Scheduler::Attach(engine);
  // Never cancelled here, so the timing covers delays that carry a token, not cancellation.
  CancellationSource root;
  const auto flows = state.range(0);
  long resumed = 0;
  for (long i = 0; i < flows; ++i) EveryFrameOnToken(resumed, root.Token()).Forget();
  for (auto _ : state) engine.RunFrame(kFrame);
  if (resumed != flows * static_cast<long>(state.iterations())) state.SkipWithError("missed");
  state.counters["delays/frame"] = static_cast<double>(flows);
}
BENCHMARK(BM_ConcurrentDelaysOnATokenPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An idle frame with 10,000 long delays pending (nothing due).
void BM_PendingDelaysIdleFrame(benchmark::State& state) {
  engine::Engine engine(Options());
  Scheduler::Attach(engine);
  std::vector<Task<>> pending;
  // At 1/60 a frame, a delay of 1e6 needs about 60 million frames, so none falls due during the
  // run.
  for (long i = 0; i < state.range(0); ++i) pending.push_back(Delay(1e6, TimeKind::Scaled));
  for (auto _ : state) engine.RunFrame(kFrame);
}
BENCHMARK(BM_PendingDelaysIdleFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
