/*
 * Tests an event's handler list, above all when handlers change it during a raise. A handler is
 * known by its object and method or by the token that Add returns. Handlers here add, remove,
 * clear, raise again or destroy the event from inside Invoke, and the tests compare the calls that
 * were really made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/event.h"

namespace engine {
namespace {

struct Counter {
  int hits = 0;
  int sum = 0;
  void Hit() { ++hits; }
  void Add(int v) { sum += v; }
};

TEST(Event, SameHandlerAddedTwiceRunsTwiceAndRemovingOnceLeavesOne) {
  struct Case {
    const char* what;
    int adds;
    int removes;
    int expectedHits;
  };
  const Case cases[] = {
      {"added twice", 2, 0, 2},
      {"added twice, removed once", 2, 1, 1},
      {"added once, removed twice", 1, 2, 0},
      {"never added, removed", 0, 1, 0},
      {"no handler", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Event<> event;
    Counter counter;
    for (int i = 0; i < c.adds; ++i) event.Add(&counter, &Counter::Hit);
    // Each Remove takes away one registration at most, and one that finds none does nothing, so
    // two removes after one add are harmless.
    for (int i = 0; i < c.removes; ++i) event.Remove(&counter, &Counter::Hit);
    event.Invoke();
    EXPECT_EQ(counter.hits, c.expectedHits) << c.what;
  }
}

TEST(Event, HandlersAreIdentifiedByObjectAndMethodOrByToken) {
  Event<int> event;
  Counter a, b;
  event.Add(&a, &Counter::Add);
  event.Add(&b, &Counter::Add);
  std::vector<int> seen;
  const EventToken token = event.Add([&](int v) { seen.push_back(v); });
  event.Remove(&a, &Counter::Add);
  event.Invoke(5);
  EXPECT_EQ(a.sum, 0);
  EXPECT_EQ(b.sum, 5);
  EXPECT_THAT(seen, ::testing::ElementsAre(5));

  event.Remove(token);
  event.Remove(token);       // absent: nothing
  event.RemoveAll(nullptr);  // removes no lambda
  event.Invoke(1);
  EXPECT_THAT(seen, ::testing::ElementsAre(5));
  EXPECT_EQ(event.Count(), 1u);
  event.RemoveAll(&b);
  EXPECT_TRUE(event.Empty());
}

TEST(Event, HandlersMayChangeTheListWhileItIsRaised) {
  Event<> event;
  std::vector<std::string> calls;
  // Declared before the first handler, which captures it by reference and reads it only during a
  // raise, when it already holds the token.
  EventToken second;
  event.Add([&] {
    calls.push_back("first");
    event.Remove(second);                         // removed: not called, not even in this raise
    event.Add([&] { calls.push_back("late"); });  // not called in this raise
  });
  second = event.Add([&] { calls.push_back("second"); });
  event.Invoke();
  EXPECT_THAT(calls, ::testing::ElementsAre("first"));
  calls.clear();
  // The removal now finds nothing, and the first handler adds another late handler that would wait
  // for a third raise. The "late" seen here was added in the first raise.
  event.Invoke();
  EXPECT_THAT(calls, ::testing::ElementsAre("first", "late"));

  Event<> once;
  EventToken self;
  int runs = 0;
  self = once.Add([&] {
    ++runs;
    once.Remove(self);  // the only handler removes itself while it runs
  });
  once.Invoke();
  once.Invoke();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(once.Empty());
}

TEST(Event, RemovalsInsideNestedRaisesAndClearsHoldForTheOuterRaise) {
  Event<int> event;
  std::vector<std::string> calls;
  Counter counter;
  event.Add([&](int depth) {
    calls.push_back("a" + std::to_string(depth));
    if (depth == 0) event.Invoke(1);  // the inner raise removes the counter
  });
  event.Add([&](int depth) {
    calls.push_back("b" + std::to_string(depth));
    if (depth == 1) event.RemoveAll(&counter);
  });
  event.Add(&counter, &Counter::Add);
  // The inner raise runs before the outer one reaches the second handler: a0, a1, b1, then b0. By
  // then b1 has removed the counter, so neither raise calls it and its sum stays 0.
  event.Invoke(0);
  EXPECT_THAT(calls, ::testing::ElementsAre("a0", "a1", "b1", "b0"));
  EXPECT_EQ(counter.sum, 0);
  EXPECT_EQ(event.Count(), 2u);

  Event<> cleared;
  int after = 0;
  cleared.Add([&] { cleared.Clear(); });
  cleared.Add([&] { ++after; });
  cleared.Invoke();
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(cleared.Empty());
}

TEST(Event, AnEventDestroyedByItsHandlerStopsTheRaise) {
  auto owner = std::make_unique<Event<>>();
  int later = 0;
  owner->Add([&] { owner.reset(); });  // the handler's own closure stays alive while it runs
  owner->Add([&] { ++later; });
  // The first handler destroys the event while Invoke is running on it, so Invoke must not touch
  // the event afterwards or go on to the second handler.
  owner->Invoke();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace engine
