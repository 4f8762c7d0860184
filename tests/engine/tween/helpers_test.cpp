/*
 * Runs the ready-made tweens for transforms, interface components and cameras on real scene
 * objects and compares the properties partway or at the end. Five frames of 0.1 are half of each
 * one-second tween, so the expected numbers are start and end values mixed by the ease at 0.5.
 */
#include "tests/engine/tween/tween_fixture.h"

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/camera_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"

using namespace engine::tween;

TEST_F(TweenTest, TransformTweensTargetTheTransform) {
  engine::SceneObject& parent = scene_->CreateObject("parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  engine::SceneObject& child = scene_->CreateObject("child", &parent.GetTransform());
  engine::Transform& t = child.GetTransform();

  // Move works in world space: x goes from 10 to 20, so halfway it is 15, which is 5 in the
  // parent's space.
  Move(t, {20, 4, 0}, 1.0f).SetEase(Ease::Linear);
  ScaleY(t, 3.0f, 1.0f).SetEase(Ease::Linear);
  engine_->RunFrames(5, 0.1f);
  EXPECT_NEAR(t.Position().x, 15.0f, 1e-4f);
  EXPECT_NEAR(t.LocalPosition().x, 5.0f, 1e-4f);
  EXPECT_NEAR(t.LocalScale().y, 2.0f, 1e-4f);
  EXPECT_EQ(t.LocalScale().x, 1.0f);
  // Both tweens are registered under the transform's address, so one call ends the two of them.
  EXPECT_EQ(Manager().KillByTarget(&t), 2);
}

TEST_F(TweenTest, RotationTurnsTheShortestWay) {
  engine::Transform& t = scene_->CreateObject("turner").GetTransform();
  t.SetLocalEulerAngles({0, 350, 0});
  LocalRotate(t, glm::vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
  engine_->RunFrames(5, 0.1f);
  // Halfway from 350 to 10 through 0, not back through 180.
  EXPECT_NEAR(engine::Angle(t.LocalRotation(), engine::Euler(0, 0, 0)), 0.0f, 0.05f);
  engine_->RunFrames(5, 0.1f);
  EXPECT_NEAR(engine::Angle(t.LocalRotation(), engine::Euler(0, 10, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, InterfaceTweens) {
  engine::SceneObject& o = scene_->CreateObject("bar");
  auto& image = o.AddComponent<engine::ui::Image>();
  auto& group = o.AddComponent<engine::ui::UiGroup>();
  auto& rect = o.AddComponent<engine::ui::UiTransform>();
  image.SetFillAmount(0.0f);
  rect.SetSizeDelta({0, 0});
  FillAmount(image, 1.0f, 1.0f).SetEase(Ease::InCubic);
  Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
  SizeDelta(rect, {100, 50}, 1.0f).SetEase(Ease::Linear);
  engine_->RunFrames(5, 0.1f);
  // InCubic at half time gives 0.5^3 = 0.125, while the linear fade beside it is at 0.5.
  EXPECT_NEAR(image.FillAmount(), 0.125f, 1e-4f);
  EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(rect.SizeDelta().x, rect.SizeDelta().y * 2.0f, 1e-3f);
  // Only the fill tween has the image as its target; those of the group and the rect are not
  // counted.
  EXPECT_EQ(Manager().KillByTarget(&image), 1);
}

TEST_F(TweenTest, CameraFieldOfViewWithTheDefaultEase) {
  auto& camera = scene_->CreateObject("Camera").AddComponent<engine::render::Camera>();
  camera.fieldOfView = 60.0f;
  // No ease is set, so the default applies: 60 + 20 * 0.75 = 75 at half time.
  FieldOfView(camera, 80.0f, 1.0f);
  engine_->RunFrames(5, 0.1f);
  EXPECT_NEAR(camera.fieldOfView, 75.0f, 1e-3f);  // quadratic ease-out at half time: 0.75
  engine_->RunFrames(5, 0.1f);
  EXPECT_EQ(camera.fieldOfView, 80.0f);
}
