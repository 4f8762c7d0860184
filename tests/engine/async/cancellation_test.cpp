/*
 * Pins down how a cancellation source, its tokens and their registrations behave together. A
 * cancel on the test's own thread runs the callbacks inside the call, in the order they were
 * registered and leaving out disposed ones. A cancel on a worker thread only marks the source, and
 * the callbacks run later in a frame of the engine, which is why that test alone needs an engine
 * with a scheduler.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/scheduler.h"
#include "engine/scene/engine.h"

using namespace engine::async;

TEST(Cancellation, RegistrationsRunOnceInOrderAndCanBeRemoved) {
  CancellationSource source;
  std::vector<int> calls;
  // The returned handle has to be kept: a registration is removed when its handle goes out of
  // scope, so dropping the result would lose the callback.
  auto first = source.Token().Register([&] { calls.push_back(1); });
  auto removed = source.Token().Register([&] { calls.push_back(2); });
  auto third = source.Token().Register([&] { calls.push_back(3); });
  removed.Dispose();
  EXPECT_EQ(source.Token().RegistrationCount(), 2u);
  source.Cancel();
  // The second cancel must do nothing; if it ran the callbacks again, the list would be 1, 3, 1,
  // 3.
  source.Cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_TRUE(source.Token().IsCancellationRequested());
  EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceled);

  // Registering on a cancelled token runs the callback at once.
  bool late = false;
  // The callback has already run by the time this returns, so there is nothing left to remove and
  // the handle is inactive.
  auto registration = source.Token().Register([&] { late = true; });
  EXPECT_TRUE(late);
  EXPECT_FALSE(registration.Active());
}

TEST(Cancellation, RegistrationEndsWithItsScope) {
  CancellationSource source;
  bool called = false;
  {
    auto scoped = source.Token().Register([&] { called = true; });
  }
  EXPECT_EQ(source.Token().RegistrationCount(), 0u);
  source.Cancel();
  EXPECT_FALSE(called);
}

TEST(Cancellation, EmptyTokenIsNeverCancelled) {
  CancellationToken none;
  EXPECT_FALSE(none.CanBeCanceled());
  EXPECT_FALSE(none.IsCancellationRequested());
  bool called = false;
  // Registering on an empty token is allowed. The callback is dropped, as no source could ever
  // call it.
  auto r = none.Register([&] { called = true; });
  EXPECT_FALSE(r.Active());
  EXPECT_FALSE(called);
}

TEST(Cancellation, LinkedSourceFollowsAnyParentAndNotTheOtherWay) {
  CancellationSource a;
  CancellationSource b;
  {
    CancellationSource linked = CancellationSource::CreateLinked({a.Token(), b.Token()});
    // Linking puts a registration on the parent, which is how a cancel travels down; nothing leads
    // back up, so cancelling the linked source leaves the parent as it was.
    EXPECT_EQ(a.Token().RegistrationCount(), 1u);
    linked.Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());
  }
  // Destroying the linked source stops it listening to its parents.
  EXPECT_EQ(a.Token().RegistrationCount(), 0u);
  EXPECT_EQ(b.Token().RegistrationCount(), 0u);

  CancellationSource linked = CancellationSource::CreateLinked({a.Token(), b.Token()});
  bool called = false;
  auto r = linked.Token().Register([&] { called = true; });
  // The second parent is the one cancelled here, to show that either is enough while the other
  // stays untouched.
  b.Cancel();
  EXPECT_TRUE(linked.IsCancellationRequested());
  EXPECT_TRUE(called);

  // Linking to a cancelled token gives a cancelled source.
  EXPECT_TRUE(CancellationSource::CreateLinked({b.Token()}).IsCancellationRequested());
}

TEST(Cancellation, ARegistrationDisposedDuringTheCancelDoesNotRun) {
  CancellationSource source;
  std::vector<int> calls;
  // Declared empty before the first callback so that the callback can refer to it; the real
  // registration is assigned below, before the cancel. As callbacks run in order, the first one
  // disposes this one just ahead of its turn.
  CancellationRegistration second;
  auto first = source.Token().Register([&] {
    calls.push_back(1);
    second.Dispose();
  });
  second = source.Token().Register([&] { calls.push_back(2); });
  auto third = source.Token().Register([&] { calls.push_back(3); });
  source.Cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  // The first and third handles are still in scope, so it is the cancel itself that cleared the
  // list.
  EXPECT_EQ(source.Token().RegistrationCount(), 0u);
}

TEST(Cancellation, ACancelOnAWorkerThreadRunsTheCallbacksOnTheMainThread) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no threads in the browser build";
#endif
  engine::EngineOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "nightfare-cancel-tests";
  engine::Engine engine(options);
  Scheduler::Attach(engine);
  CancellationSource source;
  std::vector<std::thread::id> ranOn;
  auto kept = source.Token().Register([&] { ranOn.push_back(std::this_thread::get_id()); });
  auto dropped = source.Token().Register([&] { ranOn.push_back(std::this_thread::get_id()); });
  std::thread worker([&] { source.Cancel(); });
  // Joining first means that the cancel is over and no other thread can touch ranOn while it is
  // checked.
  worker.join();
  EXPECT_TRUE(source.IsCancellationRequested());  // visible at once
  EXPECT_TRUE(ranOn.empty());                     // callbacks wait for the main thread
  dropped.Dispose();                              // disposed before its turn: never runs
  engine.RunFrame();
  // Exactly one entry: the kept callback ran once, on this thread, and the dropped one is absent
  // although the cancel came before its disposal.
  EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}
