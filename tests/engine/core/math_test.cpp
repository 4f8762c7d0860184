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

// The yaw alone is ToEuler's yaw to the bit, at the poles (pitch of +-90) too.
TEST(Math, EulerYawIsTheYawOfToEuler) {
  const float angles[] = {0.0f, -0.0f, 89.9999f, 90.0f, -90.0f, 180.0f, 1e-7f, 33.3f, -725.5f};
  for (float x : angles) {
    for (float y : angles) {
      for (float z : angles) {
        const glm::quat q = Euler(x, y, z);
        const float expected = ToEuler(q).y;
        const float yaw = EulerYaw(q);
        EXPECT_EQ(std::memcmp(&yaw, &expected, sizeof(float)), 0) << x << " " << y << " " << z;
        const glm::quat unnormalised = q * 3.0f;
        const float again = EulerYaw(unnormalised);
        const float expectedAgain = ToEuler(unnormalised).y;
        EXPECT_EQ(std::memcmp(&again, &expectedAgain, sizeof(float)), 0);
      }
    }
  }
}

}  // namespace
}  // namespace engine
