/*
 * Checks the moving parts that show a car's state: the speedometer needle, the sideways place and
 * lean of the body, and the turn of the steering wheel. All of them read a CarView; the needle is
 * checked after a frame, while the lean reacts to road side changes at once. The rotation blend is
 * also tested by itself.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/scene/scene_manager.h"
#include "game/vehicles/car/car_displace_visualizer.h"
#include "game/vehicles/car/car_speedometer.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/rotation_blend.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

using CarVisualsTest = testing::SceneTest;

// The angle is -180 times the normalized speed after clamping that to 0..1, so 0.5 gives -90 and
// 1.5 stays at -180.
TEST(CarSpeedometer, NeedleTurnsToMinus180AtFullSpeedAndIsClamped) {
  const struct {
    float normalized, angle;
  } cases[] = {{0.0f, 0.0f}, {0.5f, -90.0f}, {1.0f, -180.0f}, {1.5f, -180.0f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(SpeedometerNeedleAngle(c.normalized), c.angle);
}

TEST_F(CarVisualsTest, SpeedometerKeepsTheNeedlesOtherAngles) {
  engine::SceneObject& car = Create("car");
  engine::SceneObject& needle = Create("needle", &car.GetTransform());
  CarView* viewPtr = nullptr;
  {
    // The needle's own angles and the speedArrow link must be in place before the speedometer
    // wakes at the end of this block.
    engine::SceneManager::Batch batch(engine_.Scenes());
    viewPtr = &car.AddComponent<CarView>();
    needle.GetTransform().SetLocalEulerAngles({10.0f, 20.0f, 0.0f});
    car.AddComponent<CarSpeedometer>().speedArrow = &needle.GetTransform();
  }
  CarView& view = *viewPtr;
  view.ChangeMaxSpeed(20.0f);
  // Half of the limit, so the needle's z should be -90 while x and y keep the 10 and 20 set above.
  view.ChangeActiveSpeed(10.0f);
  engine_.RunFrame();
  const glm::quat expected = engine::Euler(10.0f, 20.0f, -90.0f);
  EXPECT_LT(engine::Angle(needle.GetTransform().LocalRotation(), expected), 0.01f);
}

TEST(RotationBlend, FactorIsClampedAndTheShorterArcIsTaken) {
  const glm::quat a = engine::Euler(0.0f, 0.0f, 0.0f);
  const glm::quat b = engine::Euler(0.0f, 40.0f, 0.0f);
  EXPECT_LT(engine::Angle(NlerpClamped(a, b, 2.0f), b), 1e-3f);
  EXPECT_LT(engine::Angle(NlerpClamped(a, b, -1.0f), a), 1e-3f);
  // -b is the same rotation as b with opposite signs. Without a sign check the blend would take
  // the long way round; with it, half of 40 degrees gives 20.
  EXPECT_NEAR(engine::Angle(NlerpClamped(a, -b, 0.5f), a), 20.0f, 0.5f);
}

class CarDisplaceVisualizerTest : public testing::SceneTest {
 protected:
  CarDisplaceVisualizerTest() {
    {
      // The inner block ends the batch before the frame is run, so the components are awake by
      // then. The body hangs under a parent because its lane offset is a local position.
      engine::SceneManager::Batch batch(engine_.Scenes());
      engine::SceneObject& parent = Create("taxi");
      engine::SceneObject& body = Create("body", &parent.GetTransform());
      view_ = &body.AddComponent<CarView>();
      wheel_ = &Create("wheel", &body.GetTransform()).GetTransform();
      wheel_->SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
      lean_ = &body.AddComponent<CarDisplaceVisualizer>();
      lean_->steeringTransform = wheel_;
    }
    engine_.RunFrame();  // blends use the frame time
  }
  // Maps the angle to a signed one, so a yaw stored as 350 reads as -10 and the sign tells the
  // direction of the lean.
  float Yaw() const { return engine::DeltaAngle(0.0f, view_->GetTransform().LocalEulerAngles().y); }

  CarView* view_ = nullptr;
  engine::Transform* wheel_ = nullptr;
  CarDisplaceVisualizer* lean_ = nullptr;
};

// The side is scaled by 3 units: 0.5 puts the body at x = 1.5, and -1 at x = -3. The wheel rolls
// with the opposite sign to the body's yaw and keeps its own 30 degree tilt.
TEST_F(CarDisplaceVisualizerTest, TheBodySitsInItsLaneAndLeansIntoAChange) {
  // Moving from the right lane (+1) towards the left: the side falls, so the lean is negative.
  lean_->lastSide = 1.0f;
  view_->ChangeRoadSide(0.5f);
  EXPECT_EQ(view_->GetTransform().LocalPosition(), glm::vec3(1.5f, 0.0f, 0.0f));
  EXPECT_LT(Yaw(), 0.0f);
  EXPECT_GT(engine::DeltaAngle(0.0f, wheel_->LocalEulerAngles().z), 0.0f);
  EXPECT_NEAR(engine::ToEuler(wheel_->LocalRotation()).x, 30.0f, 0.5f);
  // Steps of 0.5 are exact in floating point, so the loop does reach -1.
  for (float side = 0.0f; side >= -1.0f; side -= 0.5f) view_->ChangeRoadSide(side);
  const float leaning = Yaw();
  // Settled in the left lane: no more lean, only straightening.
  for (int i = 0; i < 30; ++i) view_->ChangeRoadSide(-1.0f);
  EXPECT_EQ(view_->GetTransform().LocalPosition(), glm::vec3(-3.0f, 0.0f, 0.0f));
  EXPECT_LT(std::abs(Yaw()), std::abs(leaning));
  EXPECT_NEAR(Yaw(), 0.0f, 0.5f);
}

}  // namespace
}  // namespace game::vehicles
