#include <gtest/gtest.h>

#include "engine/core/random.h"

TEST(Random, IntegerRangeExcludesUpperBound) {
  engine::Random r(7);
  bool sawLow = false;
  for (int i = 0; i < 10000; ++i) {
    const int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawLow |= v == 0;
  }
  EXPECT_TRUE(sawLow);
}
