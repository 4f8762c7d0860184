#pragma once

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace game::vehicles::testing {

// An engine on the virtual clock with one empty scene open.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    engine_.Scenes().RegisterScene("test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("test");
  }

  engine::SceneObject& Create(const std::string& name, engine::Transform* parent = nullptr) {
    return scene_->CreateObject(name, parent);
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
};

}  // namespace game::vehicles::testing
