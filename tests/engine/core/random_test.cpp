/*
 * Samples Random many times to check the bounds of its ranges, and pins the sequence that a seed
 * gives. The seeds are fixed, so a failure repeats on the next run.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace engine {
namespace {

TEST(Random, IntegerRangesExcludeTheUpperBound) {
  struct Case {
    int min, max;
  };
  for (const Case c : {Case{0, 3}, Case{-5, -2}, Case{10, 11}}) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      const int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // For -5 to -2 the values are -5, -4 and -3, so the set must hold -2 - -5 = 3 of them.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << "every value comes up";
  }
  Random r(1);
  EXPECT_EQ(r.Range(4, 4), 4) << "an empty range gives its lower bound";
  EXPECT_EQ(r.Range(4, 2), 4);
}

TEST(Random, FloatRangesIncludeBothEnds) {
  Random r(3);
  // Start at the opposite ends, so the first draw replaces both.
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float f = r.Range(-2.0f, 2.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
  // Unlike the integer form, a reversed float range still gives a value between its ends.
  const float reversed = r.Range(3.0f, 1.0f);
  EXPECT_TRUE(reversed >= 1.0f && reversed <= 3.0f);
}

TEST(Random, InsideUnitCircleAndSeeding) {
  Random r(11);
  for (int i = 0; i < 5000; ++i) {
    const glm::vec2 p = r.InsideUnitCircle();
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
  }
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    // One draw from each generator per round keeps the three in step.
    const auto va = a.NextUInt();
    EXPECT_EQ(va, b.NextUInt());
    differs |= va != c.NextUInt();
  }
  EXPECT_TRUE(differs);
  // The sequence of a seed is fixed on every platform and build: seeded runs replay.
  Random fixed(1);
  for (int expected : {394672, 331344, 147750, 248716})
    EXPECT_EQ(fixed.Range(0, 1000000), expected);
  // Drawn after the four ranges above, so it also depends on how much of the sequence they use.
  EXPECT_FLOAT_EQ(fixed.Value(), 0.166883484f);
}

}  // namespace
}  // namespace engine
