#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::CollisionBox;
using engine::physics::ForceMode;
using engine::physics::RigidBody;

class BodyTest : public PhysicsTest {
 protected:
  BodyTest() {
    auto& ground = Box("ground", {0, -0.5f, 0}, {100, 1, 100});
    (void)ground;
  }
};

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndFallsOnceDynamic) {
  RigidBody& note = Body("note", {0, 5, 0}, glm::vec3(0.5f), true, true);
  Step(10);
  EXPECT_NEAR(note.Position().y, 5.0f, 1e-6f) << "kinematic bodies ignore gravity";
  note.GetTransform().SetPosition({1, 4, 0});
  Step();
  EXPECT_NEAR(note.Position().x, 1.0f, 1e-6f);
  EXPECT_NEAR(note.Velocity().x, 1.0f / 0.02f, 1e-2f) << "velocity derived from the move";
  note.SetIsKinematic(false);
  Step(25);  // half a second
  EXPECT_LT(note.GetTransform().Position().y, 4.0f - 0.9f) << "falls, transform follows";
  Step(200);
  EXPECT_NEAR(note.GetTransform().Position().y, 0.25f, 0.05f) << "comes to rest on the ground";
}

TEST_F(BodyTest, MovedKinematicBodyPushesADynamicOne) {
  RigidBody& pusher = Body("pusher", {0, 2, 0}, glm::vec3(1.0f), true);
  RigidBody& box = Body("box", {1.2f, 2, 0});
  Step();
  for (int i = 1; i <= 25; ++i) {
    pusher.MovePosition({0.04f * static_cast<float>(i), 2, 0});
    EXPECT_NEAR(pusher.Position().x, 0.04f * static_cast<float>(i), 1e-6f) << "the target";
    Step();
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 1.0f, 1e-5f) << "the transform follows";
  EXPECT_GT(box.Position().x, 1.9f) << "pushed ahead of the pusher";
  EXPECT_GT(box.Velocity().x, 0.5f);
}

// A kinematic body without a shape (a walker: the body and a trigger on one object) is kept
// out of Bullet's world until it gets a shape or turns dynamic.
TEST_F(BodyTest, KinematicBodyWithoutAShapeMovesSensesAndJoinsOnceItCanTouch) {
  engine::SceneObject& walker = Object("walker", {0, 0.2f, 0});
  auto& body = walker.AddComponent<RigidBody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  walker.AddComponent<CollisionBox>(glm::vec3(0.5f)).SetIsTrigger(true);
  CollisionBox& post = Box("post", {3, 0.5f, 0}, glm::vec3(0.5f));
  Step();
  EXPECT_EQ(World().TriggerPairCount(), 1u) << "its trigger rests on the ground";

  walker.GetTransform().SetPosition({0.1f, 0.2f, 0});
  Step();
  EXPECT_NEAR(body.Velocity().x, 0.1f / 0.02f, 1e-3f) << "velocity from the transform's move";
  body.MovePosition({0.3f, 0.2f, 0});
  Step();
  EXPECT_NEAR(walker.GetTransform().Position().x, 0.3f, 1e-6f);
  body.SetPosition({0.3f, 0.2f, 1.0f});  // a teleport keeps the step's velocity, adds none
  EXPECT_NEAR(body.Velocity().x, 0.2f / 0.02f, 1e-3f) << "and from MovePosition";
  EXPECT_NEAR(body.Velocity().z, 0.0f, 1e-6f);
  Step();
  EXPECT_NEAR(glm::length(body.Velocity()), 0.0f, 1e-6f) << "standing still";
  body.SetPosition({3, 0.2f, 0});  // a teleport refreshes no broadphase box it does not have
  Step();
  EXPECT_EQ(World().TriggerPairCount(), 2u) << "the ground and the post";

  // A solid collider gives it a shape: it pushes a dynamic box like any kinematic body.
  post.Object().SetActive(false);
  RigidBody& box = Body("box", {4.2f, 2, 0});
  engine::SceneObject& hull = Object("hull", {}, &walker.GetTransform());
  hull.GetTransform().SetLocalPosition({0, 1.5f, 0});
  hull.AddComponent<CollisionBox>(glm::vec3(1.0f));
  Step();
  for (int i = 1; i <= 25; ++i) {
    body.MovePosition({3 + 0.04f * static_cast<float>(i), 0.2f, 0});
    Step();
  }
  EXPECT_GT(box.Position().x, 4.9f) << "pushed";

  // Without its shape again, then dynamic: it falls like any body.
  hull.SetActive(false);
  Step();
  body.SetUseGravity(true);
  body.SetIsKinematic(false);
  Step(25);
  EXPECT_LT(walker.GetTransform().Position().y, 0.2f - 0.9f) << "falls through: no shape";
}

TEST_F(BodyTest, ImpulseAtTheCentreChangesMomentumByItself) {
  RigidBody& car = Body("car", {0, 2, 0}, {2, 1, 4});
  car.SetMass(1200.0f);
  Step();
  car.AddForce({0, 0, 2400.0f}, ForceMode::Impulse);
  EXPECT_NEAR(car.Velocity().z, 2.0f, 1e-5f);
  EXPECT_NEAR(glm::length(car.AngularVelocity()), 0.0f, 1e-6f);
  Step(50);  // one second, clear of the ground, no gravity
  EXPECT_NEAR(car.Position().z, 2.0f, 0.05f);
  car.AddForce({0, 0, -2.0f}, ForceMode::VelocityChange);
  EXPECT_NEAR(car.Velocity().z, 0.0f, 1e-5f);
  // A continuous force acts over the next step only.
  car.AddForce({1200.0f * 50.0f, 0, 0}, ForceMode::Force);
  Step();
  EXPECT_NEAR(car.Velocity().x, 1.0f, 1e-3f);
}

TEST_F(BodyTest, SleepingWreckMovesWhenPushed) {
  RigidBody& wreck = Body("wreck", {0, 0.5f, 0}, {2, 1, 4}, false, true);
  wreck.SetMass(1000.0f);
  Step(300);
  ASSERT_TRUE(wreck.IsSleeping());
  const float z = wreck.Position().z;
  wreck.AddForce({0, 0, 5000.0f}, ForceMode::Impulse);
  wreck.AddTorque({2000.0f, 0, 0}, ForceMode::Impulse);
  EXPECT_FALSE(wreck.IsSleeping());
  Step(10);
  EXPECT_GT(wreck.Position().z, z + 0.3f);
}

TEST_F(BodyTest, ChildCollidersBelongToTheNearestBodyAbove) {
  RigidBody& car = Body("car", {0, 3, 0}, {2, 1, 4});
  auto& bumper = Object("bumper", {0, 0, 2.5f}, &car.GetTransform());
  auto& bumperBox = bumper.AddComponent<CollisionBox>(glm::vec3(2, 0.5f, 0.5f));
  auto& trailer = Object("trailer", {0, 0, -5}, &car.GetTransform());
  auto& trailerBox = trailer.AddComponent<CollisionBox>(glm::vec3(2, 1, 4));
  auto& trailerBody = trailer.AddComponent<RigidBody>();
  Step();
  EXPECT_EQ(bumperBox.AttachedBody(), &car);
  EXPECT_EQ(trailerBox.AttachedBody(), &trailerBody);
  EXPECT_EQ(car.Object().Attached<CollisionBox>()->AttachedBody(), &car);
  // Moving the body carries its child collider: a ray finds the bumper at its new place.
  car.SetVelocity({0, 0, 5});
  Step(10);  // 1 unit
  engine::physics::RaycastHit hit;
  ASSERT_TRUE(World().Raycast({{0, 3, 10}, {0, 0, -1}}, hit, 20.0f));
  EXPECT_EQ(hit.collider, &bumperBox);
  EXPECT_NEAR(hit.distance, 10.0f - 3.75f, 1e-3f);
  // Without its body the bumper is static.
  car.SetEnabled(false);
  Step();
  EXPECT_EQ(bumperBox.AttachedBody(), nullptr);
}

// A body placed from code before its colliders joined the world (a car made from a template,
// then put on its tile): the child colliders hang where the children are, not offset by the move.
TEST_F(BodyTest, BodyMovedBeforeItsCollidersJoinKeepsThemOnTheChildren) {
  for (const bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    RigidBody& car = Body("car", {0, 3, 0}, {2, 1, 4}, kinematic);
    auto& bumper = Object("bumper", {0, 0, 2.5f}, &car.GetTransform());
    auto& bumperBox = bumper.AddComponent<CollisionBox>(glm::vec3(2, 0.5f, 0.5f));
    car.GetTransform().SetPositionAndRotation(
        {40, 3, 20}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    Step();
    // The bumper now lies at x = 42.5 (the car faces +x): a ray along -x from x = 50 meets it
    // at 50 - 42.75, and nothing is left where the body stood when it was made.
    engine::physics::RaycastHit hit;
    ASSERT_TRUE(World().Raycast({{50, 3, 20}, {-1, 0, 0}}, hit, 20.0f));
    EXPECT_EQ(hit.collider, &bumperBox);
    EXPECT_NEAR(hit.distance, 50.0f - 42.75f, 1e-3f);
    EXPECT_FALSE(World().Raycast({{0, 3, 10}, {0, 0, -1}}, hit, 20.0f))
        << "nothing at the old place";
    GetScene().Manager().Destroy(car.Object());
    Step();
  }
}

TEST_F(BodyTest, DynamicTransformMovedFromCodeTeleportsTheBody) {
  RigidBody& box = Body("box", {0, 2, 0});
  box.SetVelocity({1, 0, 0});
  Step();
  box.GetTransform().SetPosition({10, 2, 0});
  Step();
  EXPECT_NEAR(box.Position().x, 10.02f, 1e-4f) << "teleported, velocity kept";
  EXPECT_NEAR(box.Velocity().x, 1.0f, 1e-5f);
}

// The same inputs give the same trajectory, step by step.
std::vector<glm::vec3> Trajectory() {
  engine::Engine engine;
  engine.Scenes().RegisterScene("S", [](engine::Scene&) {});
  engine::Scene& scene = *engine.Scenes().LoadScene("S");
  scene.CreateObject("ground").AddComponent<CollisionBox>(glm::vec3(100, 1, 100));
  std::vector<RigidBody*> boxes;
  for (int i = 0; i < 6; ++i) {
    auto& o = scene.CreateObject("box");
    o.GetTransform().SetPosition({0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i),
                                  0.2f * static_cast<float>(i % 2)});
    o.GetTransform().SetRotation(glm::angleAxis(0.3f * static_cast<float>(i), glm::vec3(0, 1, 0)));
    o.AddComponent<CollisionBox>();
    boxes.push_back(&o.AddComponent<RigidBody>());
  }
  boxes[0]->AddForce({3, 0, 1}, ForceMode::Impulse);
  std::vector<glm::vec3> out;
  for (int step = 0; step < 150; ++step) {
    engine.RunFrame(engine::Clock::kFixedStep);
    for (RigidBody* b : boxes) out.push_back(b->Position());
  }
  return out;
}

TEST(BodyRepeatability, SameInputsGiveTheSameTrajectory) {
  const auto first = Trajectory();
  const auto second = Trajectory();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_NEAR(glm::length(first[i] - second[i]), 0.0f, 1e-5f) << "at sample " << i;
  }
}

}  // namespace
}  // namespace physics_test
