/*
 * Gives interface tests a live engine whose scene is already open when the test body starts.
 * Elements are made in that scene, under a parent's transform when one is given, and further
 * components go on the same object as the element.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui::testing {

// An engine with one open, empty scene, and a helper that makes interface elements in it.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    engine_.Scenes().RegisterScene("Test", [](Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Test");
  }

  UiTransform& Element(const std::string& name, UiTransform* parent = nullptr) {
    SceneObject& o = scene_->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    return o.AddComponent<UiTransform>();
  }
  template <class T>
  T& Add(UiTransform& element) {
    return element.Object().AddComponent<T>();
  }

  Engine engine_;
  Scene* scene_ = nullptr;
};

// Compares the four edges separately, so a failure names the edge that is off.
inline void ExpectRectNear(const Rect& actual, const Rect& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.XMin(), expected.XMin(), eps);
  EXPECT_NEAR(actual.YMin(), expected.YMin(), eps);
  EXPECT_NEAR(actual.XMax(), expected.XMax(), eps);
  EXPECT_NEAR(actual.YMax(), expected.YMax(), eps);
}

}  // namespace engine::ui::testing
