/*
 * Pins easing functions and curves to values worked out by hand: their ends, some midpoints, and
 * what a curve gives outside its keys or when used as an easing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/tween/ease.h"

using namespace engine::tween;

TEST(Ease, EveryFunctionStartsAtZeroAndEndsAtOne) {
  // Relies on Linear being the first and InOutBounce the last enumerator, without gaps; a function
  // added outside that range would not be tested.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f);
  }
}

TEST(Ease, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // For example, OutQuad at 0.5 is 1 - 0.5^2 = 0.75, and InOutCubic at 0.25 is 4 * 0.25^3 =
  // 0.0625.
  for (const Case& c : {Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::InQuad, 0.5f, 0.25f},
                        Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::InCubic, 0.5f, 0.125f},
                        Case{Ease::OutCubic, 0.5f, 0.875f}, Case{Ease::InOutCubic, 0.25f, 0.0625f},
                        Case{Ease::InOutQuad, 0.75f, 0.875f}}) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f) << static_cast<int>(c.ease);
  }
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);  // overshoots
  EXPECT_EQ(Easing().ease, Ease::OutQuad);
}

TEST(Curve, HermiteBetweenKeysAndHeldOutside) {
  const Curve line = Curve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
  EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-6f);
  EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-6f);
  // Times before the first key or after the last give that key's value, not an extended line.
  EXPECT_EQ(line.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(line.Evaluate(5.0f), 4.0f);

  const Curve s = Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3

  // Keys out of order are sorted; an infinite tangent makes a step.
  const Curve step(
      {{1.0f, 5.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f, std::numeric_limits<float>::infinity()}});
  EXPECT_EQ(step.Evaluate(0.9f), 2.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);

  // As an easing, a curve is read over its own length.
  const Easing eased(Curve::Linear(0.0f, 0.0f, 4.0f, 1.0f));
  // Halfway through a length of 4 is time 2, where the line has reached 0.5.
  EXPECT_NEAR(eased.Evaluate(0.5f), 0.5f, 1e-6f);
}
