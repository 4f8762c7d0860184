/*
 * Gives each physics test its own engine with one loaded scene, plus helpers that build objects,
 * boxes and bodies in it. Tests place objects through the helpers, advance time with Step() and
 * then ask World() what the physics sees. The helpers all work on the scene the constructor
 * loaded.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace physics_test {

// An engine with one open scene; Step() runs one frame of exactly one fixed step.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine_.Scenes().RegisterScene("Test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Test");
  }

  engine::Scene& GetScene() { return *scene_; }
  engine::physics::PhysicsWorld& World() { return engine::physics::PhysicsWorld::Of(*scene_); }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine_.RunFrame(engine::Clock::kFixedStep);
  }

  engine::SceneObject& Object(const std::string& name, const glm::vec3& position = {},
                              engine::Transform* parent = nullptr) {
    engine::SceneObject& o = scene_->CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(position);  // local to the parent, if any
    return o;
  }
  // The size is in full edge lengths: a default box at z 5 has its near face at z 4.5.
  engine::physics::CollisionBox& Box(const std::string& name, const glm::vec3& position,
                                     const glm::vec3& size = glm::vec3(1.0f)) {
    return Object(name, position).AddComponent<engine::physics::CollisionBox>(size);
  }
  // A box with a body (no gravity unless asked).
  engine::physics::RigidBody& Body(const std::string& name, const glm::vec3& position,
                                   const glm::vec3& size = glm::vec3(1.0f), bool kinematic = false,
                                   bool gravity = false) {
    // By default the body is dynamic but weightless, so a test can step without it falling from
    // where it was put.
    engine::SceneObject& o = Object(name, position);
    o.AddComponent<engine::physics::CollisionBox>(size);
    auto& rb = o.AddComponent<engine::physics::RigidBody>();
    rb.SetIsKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
  }

  engine::Engine engine_;
  // Points to a scene loaded through engine_, so it is of use only while engine_ lives.
  engine::Scene* scene_ = nullptr;
};

}  // namespace physics_test
