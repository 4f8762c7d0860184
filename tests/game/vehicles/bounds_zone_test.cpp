#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/vehicles/bounds/bounds_zone.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

using BoxBoundsZoneTest = testing::SceneTest;

// A box 4 x 2 x 6 centred at (10, 1, 0), turned 90 degrees: world x spans 7..13, z -2..2.
BoxBoundsZone& MakeZone(engine::SceneObject& object) {
  object.GetTransform().SetPosition({10.0f, 1.0f, 0.0f});
  object.GetTransform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
  object.GetTransform().SetLocalScale({4.0f, 2.0f, 6.0f});
  return object.AddComponent<BoxBoundsZone>();
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(BoxBoundsZoneTest, InsideTestFollowsTheTransformWithBoundsIncluded) {
  BoxBoundsZone& zone = MakeZone(Create("zone"));
  EXPECT_TRUE(zone.IsPositionInBounds({10.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(zone.IsPositionInBounds({12.5f, 1.5f, -1.5f}));
  // Along world x the rotated box is 6 long, along z 4.
  EXPECT_TRUE(zone.IsPositionInBounds({12.9f, 1.0f, 0.0f}));
  EXPECT_FALSE(zone.IsPositionInBounds({10.0f, 1.0f, 2.5f}));
  EXPECT_FALSE(zone.IsPositionInBounds({10.0f, 2.5f, 0.0f}));
}

TEST_F(BoxBoundsZoneTest, ValidatePositionKeepsInsidePointsAndPullsOthersToTheSurface) {
  BoxBoundsZone& zone = MakeZone(Create("zone"));
  const glm::vec3 inside{11.0f, 0.5f, 1.0f};
  EXPECT_EQ(zone.ValidatePosition(inside), inside);
  // Outside on one axis: the nearest surface point.
  ExpectNear(zone.ValidatePosition({10.0f, 1.0f, 9.0f}), {10.0f, 1.0f, 2.0f});
  // Outside a corner: the corner.
  ExpectNear(zone.ValidatePosition({20.0f, 5.0f, -9.0f}), {13.0f, 2.0f, -2.0f});
  // A point on the surface comes back as it is.
  const glm::vec3 surface = zone.ClampPosition({10.0f, 1.0f, 9.0f});
  ExpectNear(zone.ValidatePosition(surface), surface);
}

}  // namespace
}  // namespace game::vehicles
