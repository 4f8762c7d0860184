#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace engine {
namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) {
  return std::memcmp(&a, &b, sizeof(glm::quat)) == 0;
}

// Euler is roll, then pitch, then yaw, each about its unit axis: the same bits as the product
// of the three rotations, signed zeros and whole turns included.
TEST(Math, EulerIsTheProductOfItsAxisRotations) {
  const float angles[] = {0.0f, -0.0f, 90.0f, -90.0f, 180.0f, 360.0f, 1e-7f, 33.3f, -725.5f};
  for (float x : angles) {
    for (float y : angles) {
      for (float z : angles) {
        const glm::quat expected =
            AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
        EXPECT_TRUE(SameBits(Euler(x, y, z), expected)) << x << " " << y << " " << z;
      }
    }
  }
  EXPECT_LT(glm::length(Euler(0, 90, 0) * kForward - kRight), 1e-6f) << "yaw turns +z to +x";
}

}  // namespace
}  // namespace engine
