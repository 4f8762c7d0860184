/*
 * Tests how an outcome travels between tasks: a coroutine runs up to its first pending await, a
 * completion source settles that await later, and the coroutine continues inside the call that set
 * the outcome. The helpers wait on a source or task the test holds too, so the test decides when
 * they go on. Later tests cover the combinators built on tasks and the block pool's reuse of
 * memory.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/async/when_all.h"
#include "engine/core/log.h"

using namespace engine::async;

namespace {

// Copies of a source share one outcome, so the copy in this coroutine's frame sees what the test
// sets on its own. Doubling the value shows that the result came through the coroutine: 21 in, 42
// out.
Task<int> Echo(CompletionSource<int> source, std::vector<std::string>& trace) {
  trace.push_back("before");
  const int v = co_await source.GetTask();
  trace.push_back("after " + std::to_string(v));
  co_return v * 2;
}

Task<> Throws(CompletionSource<> gate) {
  co_await gate.GetTask();
  throw std::runtime_error("boom");
}

Task<> Awaits(Task<> inner) {
  co_await inner;
}

}  // namespace

TEST(Task, RunsEagerlyToFirstSuspensionAndResumesOnCompletion) {
  std::vector<std::string> trace;
  CompletionSource<int> source;
  Task<int> task = Echo(source, trace);
  EXPECT_EQ(trace, std::vector<std::string>{"before"});
  EXPECT_EQ(task.Status(), TaskStatus::Pending);

  EXPECT_TRUE(source.TrySetResult(21));
  EXPECT_FALSE(source.TrySetResult(5));  // one-shot
  EXPECT_FALSE(source.TrySetCanceled());
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "after 21"}));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result(), 42);
}

TEST(Task, AwaitingACompletedTaskContinuesAtOnce) {
  std::vector<std::string> trace;
  CompletionSource<int> source;
  source.TrySetResult(3);
  Task<int> task = Echo(source, trace);
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "after 3"}));
  EXPECT_EQ(task.Result(), 6);
}

TEST(Task, CancelledAndFaultedAreDistinctOutcomes) {
  engine::log::Capture log;
  CompletionSource<> cancelGate;
  CompletionSource<> faultGate;
  Task<> cancelled = Awaits(cancelGate.GetTask());
  Task<> faulted = Throws(faultGate);
  cancelGate.TrySetCanceled();
  faultGate.TrySetResult();

  EXPECT_TRUE(cancelled.IsCanceled());
  EXPECT_FALSE(cancelled.IsFaulted());
  // A cancelled task has no stored exception to report, yet reading its result throws.
  EXPECT_EQ(cancelled.Exception(), nullptr);
  EXPECT_THROW(cancelled.Result(), OperationCanceled);

  EXPECT_TRUE(faulted.IsFaulted());
  EXPECT_THROW(faulted.Result(), std::runtime_error);

  // An exception type derived from OperationCanceled set on a source also cancels.
  CompletionSource<int> viaException;
  viaException.TrySetException(std::make_exception_ptr(OperationCanceled()));
  EXPECT_TRUE(viaException.GetTask().IsCanceled());
  EXPECT_THROW((void)viaException.GetTask().Result(), OperationCanceled);
}

TEST(Task, ForgetLogsAnEscapedFaultAndOtherFlowsGoOn) {
  engine::log::Capture log;
  CompletionSource<> gate;
  Throws(gate).Forget();
  std::vector<std::string> trace;
  CompletionSource<int> other;
  Task<int> survivor = Echo(other, trace);

  // The coroutine throws while this call is resuming it. The fault ends in the log and does not
  // come out of TrySetResult, so the other source can still be completed.
  gate.TrySetResult();
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "boom"));
  other.TrySetResult(1);
  EXPECT_EQ(survivor.Result(), 2);
  EXPECT_EQ(log.Count("boom"), 1u);
}

TEST(Task, ForgetIsQuietAboutCancellation) {
  engine::log::Capture log;
  CompletionSource<> gate;
  Awaits(gate.GetTask()).Forget();
  gate.TrySetCanceled();
  EXPECT_TRUE(log.Entries().empty());
}

TEST(Task, AnUnobservedFaultIsLoggedWhenDropped) {
  engine::log::Capture log;
  {
    // Leaving the block drops the last handles to the faulted task without its fault having been
    // read, and that is when it is logged. In the second block, reading Exception is enough to
    // keep the log empty.
    CompletionSource<> gate;
    Task<> t = Throws(gate);
    gate.TrySetResult();
  }
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Unobserved exception"));
  EXPECT_TRUE(log.Contains("boom"));

  log.Clear();
  {
    CompletionSource<> gate;
    Task<> t = Throws(gate);
    gate.TrySetResult();
    EXPECT_NE(t.Exception(), nullptr);  // observed
  }
  EXPECT_TRUE(log.Entries().empty());
}

TEST(Task, ContinuationsRunInAwaitOrderAndMayReplaceTheSource) {
  // The awaiting code drops the last outside reference to the source while it completes.
  std::vector<std::string> trace;
  auto source = std::make_unique<CompletionSource<int>>();
  Task<int> first = Echo(*source, trace);
  Task<int> second = Echo(*source, trace);
  // This callback runs while TrySetResult is still under way and destroys the source object it was
  // called on. The second awaiter must get the value all the same: 1 doubled is 2.
  first.OnCompleted([&] { source.reset(); });
  source->TrySetResult(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "before", "after 1", "after 1"}));
  EXPECT_EQ(second.Result(), 2);
}

TEST(WhenAll, CompletesAfterEveryTaskWithTheFirstFaultWinning) {
  struct Case {
    const char* name;
    std::vector<int> outcomes;  // 0 result, 1 cancel, 2 fault; completed in reverse order
    TaskStatus expected;
  };
  const std::vector<Case> cases = {
      {"all succeed", {0, 0, 0}, TaskStatus::Succeeded},
      {"one cancelled", {0, 1, 0}, TaskStatus::Canceled},
      {"fault beats cancel", {1, 2, 0}, TaskStatus::Faulted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CompletionSource<int>> sources(c.outcomes.size());
    std::vector<Task<int>> tasks;
    for (auto& s : sources) tasks.push_back(s.GetTask());
    Task<> all = WhenAll(tasks);
    // Goes from the last index to 0; comparing before the decrement keeps the unsigned index from
    // wrapping inside the body. The check before each completion shows that a fault does not end
    // the wait early: in the third case task 1 faults, task 0 is cancelled last, and the fault
    // still decides.
    for (std::size_t i = sources.size(); i-- > 0;) {
      EXPECT_FALSE(all.IsCompleted());
      if (c.outcomes[i] == 0) sources[i].TrySetResult(static_cast<int>(i));
      if (c.outcomes[i] == 1) sources[i].TrySetCanceled();
      if (c.outcomes[i] == 2)
        sources[i].TrySetException(std::make_exception_ptr(std::logic_error("x")));
    }
    EXPECT_EQ(all.Status(), c.expected);
    (void)all.Exception();
  }
  // With nothing to wait for, the combined task is complete from the start.
  EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST(WhenAll, MixedTaskTypesAndWhenAnyIndex) {
  CompletionSource<int> a;
  CompletionSource<> b;
  Task<> all = WhenAll(a.GetTask(), b.GetTask());
  // The result is the position in the argument list, so b, completed first, gives 1.
  Task<std::size_t> any = WhenAny(a.GetTask(), b.GetTask());
  b.TrySetResult();
  EXPECT_FALSE(all.IsCompleted());
  EXPECT_EQ(any.Result(), 1u);
  a.TrySetResult(4);
  EXPECT_TRUE(all.IsCompletedSuccessfully());
}

// A freed block serves the next request of its size class; sizes beyond the pool's largest
// class go to the heap and are never kept.
TEST(BlockPool, RecyclesBlocksOfASizeClassOnly) {
  using namespace engine::async::detail;
  void* a = PoolAllocate(100);
  PoolFree(a, 100);
  const std::size_t kept = PooledBlockCount();
  // Both 100 and 120 round up to 128, and the block freed last is handed out first, so the same
  // address comes back even if the class already held others.
  void* b = PoolAllocate(120);  // the same 32-byte class
  EXPECT_EQ(b, a);
  EXPECT_EQ(PooledBlockCount(), kept - 1);
  void* other = PoolAllocate(200);  // from its own class (which earlier tests may have filled)
  EXPECT_NE(other, a);
  const std::size_t held = PooledBlockCount();
  void* big = PoolAllocate(kMaxPooledBlock + 1);
  PoolFree(big, kMaxPooledBlock + 1);
  EXPECT_EQ(PooledBlockCount(), held);
  PoolFree(other, 200);
  PoolFree(b, 120);
  EXPECT_EQ(PooledBlockCount(), held + 2);
}
