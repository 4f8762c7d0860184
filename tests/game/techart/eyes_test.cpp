/*
 * Runs an eye rig in a headless engine and checks where the eyes point and how strongly. The
 * handler turns two eye transforms towards a focus point, limited to a cone by a post-processor
 * and blended by a weight. The movement components drive that focus and weight over time, so their
 * tests start a movement, step fixed frames and then read the handler.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/math.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/techart/eyes/eyes_handler.h"
#include "game/techart/eyes/eyes_movement.h"

namespace game::techart {
namespace {

float AngleDeg(const glm::vec3& a, const glm::vec3& b) {
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
  // hence the clamp. Neither argument may be a zero vector, since both are normalized.
  return glm::degrees(
      std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// A head at the origin looking along +z with two eyes 0.1 apart.
struct Head {
  // Owns the scene and all that the pointers below refer to, so they are valid only as long as
  // this Head lives.
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::SceneObject* head = nullptr;
  EyesHandler* eyes = nullptr;
  BaseEyePostProcessor* post = nullptr;
  engine::Transform* left = nullptr;
  engine::Transform* right = nullptr;

  Head() {
    engine.Scenes().RegisterScene("S", [](engine::Scene&) {});
    scene = engine.Scenes().LoadScene("S");
    head = &scene->CreateObject("head");
    left = &scene->CreateObject("left", &head->GetTransform()).GetTransform();
    right = &scene->CreateObject("right", &head->GetTransform()).GetTransform();
    left->SetLocalPosition({-0.05f, 0, 0});
    right->SetLocalPosition({0.05f, 0, 0});
    // The handler and the post-processor point at each other, and both links and both eyes are set
    // before Init is called.
    post = &head->AddComponent<BaseEyePostProcessor>();
    eyes = &head->AddComponent<EyesHandler>();
    eyes->left = left;
    eyes->right = right;
    eyes->eyePostProcessor = post;
    post->handler = eyes;
    eyes->Init(head->GetTransform());
  }
  void Frames(int n) {
    // A fixed step makes frame counts stand for time: 30 frames are half a second.
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }
};

TEST(EyesHandler, ConeClampAndWeightBlend) {
  Head h;
  const auto dirAt = [](float degrees) {
    return glm::vec3(std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees)));
  };
  EXPECT_NEAR(AngleDeg(h.post->ClampDirection(dirAt(30)), {0, 0, 1}), 20.0f, 1e-3f);
  EXPECT_NEAR(AngleDeg(h.post->ClampDirection(dirAt(-45)), {0, 0, 1}), 20.0f, 1e-3f);
  const glm::vec3 ten = dirAt(10);
  // Exact equality is intended: a direction already inside the 20 degree cone comes back
  // unchanged.
  EXPECT_EQ(h.post->ClampDirection(ten), ten);

  // Focus far to the side: the eyes turn to the cone's rim, in proportion to the weight.
  h.eyes->SetFocusTarget({10, 0, 10});
  h.eyes->SetWeight(0);
  h.Frames(1);
  EXPECT_NEAR(AngleDeg(h.left->Forward(), {0, 0, 1}), 0.0f, 1e-3f);
  h.eyes->SetWeight(0.5f);
  h.Frames(1);
  // The blend mixes the vectors and then normalizes, it does not scale an angle. The target is 45
  // degrees to the side, the cone cuts that to 20, and half weight between 0 and 20 degrees points
  // at 10.
  const glm::vec3 halfway =
      glm::normalize(glm::vec3(0, 0, 1) + (dirAt(20) - glm::vec3(0, 0, 1)) * 0.5f);
  EXPECT_NEAR(AngleDeg(h.left->Forward(), halfway), 0.0f, 0.05f);
  // Each eye looks at its own point, half the eye distance apart.
  EXPECT_NEAR(glm::distance(h.eyes->leftFocus, h.eyes->rightFocus), 0.05f, 1e-5f);
}

TEST(EyesMovement, StopDuringTheStartBlendFadesFromTheCurrentWeight) {
  Head h;
  auto& movement = h.head->AddComponent<EyesStraightMovement>();
  auto settings = std::make_shared<EyesMovementSettings>();
  settings->startDuration = 1.0f;
  // With a linear curve over one second the weight equals the time passed, so 29 frames give about
  // 0.48.
  settings->startCurve = engine::tween::Curve::Linear(0, 0, 1, 1);
  movement.settings = settings;
  movement.Init(*h.eyes);
  h.eyes->SetWeight(0);
  movement.SetTarget({0.5f, 0, 2});
  movement.StartMovement();
  h.Frames(29);  // half the blend
  const float halfway = h.eyes->weight;
  EXPECT_NEAR(halfway, 0.5f, 0.02f);
  movement.StopMovement();
  // Stopping only begins the fade-out; the flag stays set until the weight has run down.
  EXPECT_TRUE(movement.moving);
  h.Frames(1);
  // The two bounds work together: a fade restarted from 1 would break the first, a sudden drop to
  // 0 the second.
  EXPECT_LT(h.eyes->weight, halfway);
  EXPECT_GT(h.eyes->weight, 0.4f) << "from the current weight, not from 1";
  h.Frames(70);
  EXPECT_NEAR(h.eyes->weight, 0.0f, 1e-5f);
  EXPECT_FALSE(movement.moving);
}

TEST(EyesMovement, StraightMovementReachesTheTarget) {
  Head h;
  auto& movement = h.head->AddComponent<EyesStraightMovement>();
  movement.Init(*h.eyes);
  // About 12 degrees off the forward axis, inside the cone, so the focus can reach the target
  // itself.
  movement.SetTarget({0.3f, 0.1f, 1.5f});
  movement.StartMovement();
  h.Frames(40);
  EXPECT_NEAR(glm::distance(h.eyes->FocusPos(), glm::vec3(0.3f, 0.1f, 1.5f)), 0.0f, 1e-4f);
  EXPECT_NEAR(h.eyes->weight, 1.0f, 1e-5f);
}

TEST(EyesMovement, RandomGazeWithoutChangesIdlesAroundItsFirstTarget) {
  Head h;
  auto& movement = h.head->AddComponent<EyesRandomMovement>();
  // No chance of a change leaves only the small idle shifts around one gaze target.
  movement.chanceForChange = 0.0f;
  movement.idleDuration = 0.5f;
  movement.Init(*h.eyes);
  movement.StartMovement();
  h.Frames(30);  // the first change is over
  const glm::vec3 first = movement.targetFocusPos;
  const glm::vec3 eyes = h.eyes->EyesPos();
  // Idle targets stay within the inner cone of the first target for many idle phases.
  for (int i = 0; i < 600; ++i) {
    h.Frames(1);
    // Two directions that each lie within the inner angle of a common centre can be twice that
    // angle apart; the half degree is tolerance.
    EXPECT_LE(AngleDeg(movement.targetFocusPos - eyes, first - eyes),
              2 * movement.innerConeAngle + 0.5f);
  }
  EXPECT_TRUE(movement.GazeRunning());
  // Every target is inside the handler's cone.
  EXPECT_LE(AngleDeg(first - eyes, {0, 0, 1}), std::sqrt(2.0f) * h.eyes->Constraint() + 0.5f);
}

}  // namespace
}  // namespace game::techart
