#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/scenes/people/person_figure.h"
#include "game/techart/eyes/eyes_handler.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace game::scenes {
namespace {

class PersonFigureTest : public ::testing::Test {
 protected:
  PersonFigureTest() {
    engine_.Scenes().RegisterScene("test", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("test");
  }
  // Where a limb hanging down at rest points now, in world axes.
  static glm::vec3 Pointing(const engine::Transform* limb) {
    return limb->TransformDirection({0.0f, -1.0f, 0.0f});
  }
  void Play(PersonFigure& figure, const char* trigger, float seconds) {
    figure.animator->SetTrigger(trigger);
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) engine_.RunFrame(1.0f / 60.0f);
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(PersonFigureTest, LooksAreDistinctAndMeshesAreSharedPerLook) {
  const auto& looks = PersonLooks();
  ASSERT_GE(looks.size(), 4u);
  std::set<std::string> names;
  std::set<std::tuple<float, float, float, float, int>> colours;
  for (const PersonLook& look : looks) {
    names.insert(look.name);
    colours.insert(
        {look.skin.r, look.top.r, look.top.g, look.bottom.b, static_cast<int>(look.hairStyle)});
    EXPECT_EQ(FindPersonLook(look.name), &look);
  }
  EXPECT_EQ(names.size(), looks.size());
  EXPECT_EQ(colours.size(), looks.size());
  EXPECT_EQ(FindPersonLook("nobody"), nullptr);

  PersonFigure a = BuildPersonFigure(*scene_, looks[0]);
  PersonFigure b = BuildPersonFigure(*scene_, looks[0]);
  PersonFigure c = BuildPersonFigure(*scene_, looks[1]);
  EXPECT_NE(a.root, b.root);
  auto headMesh = [](const PersonFigure& f) {
    return f.rig->head->Object().Attached<engine::render::MeshRenderer>()->mesh;
  };
  EXPECT_EQ(headMesh(a), headMesh(b));
  EXPECT_NE(headMesh(a), headMesh(c));
  EXPECT_EQ(a.animator->CurrentState(), "Idle");
}

TEST_F(PersonFigureTest, WalkSwingsTheLegsAndSittingPutsTheHipsOnTheSeat) {
  PersonFigure figure = BuildPersonFigure(*scene_, PersonLooks()[0]);
  const float standing = figure.rig->hips->Position().y;
  EXPECT_GT(standing, 0.7f);

  // A quarter of the walk cycle in: one leg forward (+z), the other back.
  Play(figure, kPersonWalk, 0.9f + 0.225f);
  EXPECT_EQ(figure.animator->CurrentState(), "Walk");
  const float left = Pointing(figure.rig->legL).z, right = Pointing(figure.rig->legR).z;
  EXPECT_LT(left * right, 0.0f);
  EXPECT_GT(std::abs(left), 0.2f);

  // Into the car and seated: hips down at the root, legs forward; root motion off by default.
  const glm::vec3 at = figure.root->GetTransform().Position();
  Play(figure, kPersonIntoCar, 2.0f);
  EXPECT_EQ(figure.animator->CurrentState(), "SittingIdle");
  EXPECT_NEAR(figure.rig->hips->Position().y, 0.0f, 0.02f);
  EXPECT_GT(Pointing(figure.rig->legL).z, 0.9f);
  EXPECT_EQ(figure.root->GetTransform().Position(), at);

  // Happy: both hands above the head.
  Play(figure, kPersonSittingHappy, 1.0f);
  EXPECT_GT(Pointing(figure.rig->armL).y, 0.6f);
  EXPECT_GT(Pointing(figure.rig->armR).y, 0.6f);
  // Angry: fists up too, but held in front.
  Play(figure, kPersonSittingAngry, 1.0f);
  EXPECT_GT(Pointing(figure.rig->armL).y, 0.5f);

  // Root motion (the cutscene turns it on) carries the figure forward while it gets in.
  figure.animator->SetApplyRootMotion(true);
  Play(figure, kPersonIntoCar, 0.5f);
  EXPECT_GT(figure.root->GetTransform().Position().z, at.z + 0.2f);
}

}  // namespace
}  // namespace game::scenes

namespace game::scenes {
namespace {

TEST_F(PersonFigureTest, EyesWanderWithinTheirConeWhileTheHeadIsAnimated) {
  PersonFigure figure = BuildPersonFigure(*scene_, PersonLooks().front());
  auto* eyes = figure.rig->head->Object().Attached<techart::EyesHandler>();
  ASSERT_NE(eyes, nullptr);
  ASSERT_NE(eyes->left, nullptr);
  std::set<std::tuple<int, int>> directions;
  for (int i = 0; i < 600; ++i) {
    engine_.RunFrame(1.0f / 60.0f);
    const glm::vec3 forward = figure.rig->head->Forward();
    const glm::vec3 look = eyes->left->Forward();
    const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(forward, look), -1.0f, 1.0f)));
    ASSERT_LE(degrees, eyes->Constraint() + 0.5f) << "frame " << i;
    directions.insert({static_cast<int>(look.x * 50), static_cast<int>(look.y * 50)});
  }
  EXPECT_GT(directions.size(), 3u) << "the gaze moves";
}

// While nobody sees the frames the joints and the eyes rest, and the wandering gaze still draws
// the game's random numbers as it does when seen (the game plays the same either way).
TEST(PersonFigureUnseenTest, JointsRestAndTheRandomSequenceIsTheSame) {
  struct Outcome {
    bool legMoved, eyeMoved;
    float nextRandom;
  };
  auto walk = [](bool seen) {
    engine::Engine engine;
    engine.SetFramesSeen(seen);
    engine.Scenes().RegisterScene("test", [](engine::Scene&) {});
    engine::Scene* scene = engine.Scenes().LoadScene("test");
    PersonFigure figure = BuildPersonFigure(*scene, PersonLooks()[0]);
    const engine::Transform* eye = figure.rig->head->Find("EyeL");
    const glm::quat leg = figure.rig->legL->LocalRotation();
    const glm::quat look = eye->LocalRotation();
    figure.animator->SetTrigger(kPersonWalk);
    engine.RunFrames(360);
    return Outcome{figure.rig->legL->LocalRotation() != leg, eye->LocalRotation() != look,
                   engine.GetRandom().Value()};
  };
  const Outcome seen = walk(true);
  const Outcome unseen = walk(false);
  EXPECT_TRUE(seen.legMoved && seen.eyeMoved);
  EXPECT_FALSE(unseen.legMoved);
  EXPECT_FALSE(unseen.eyeMoved);
  EXPECT_EQ(seen.nextRandom, unseen.nextRandom);
  const float untouched = engine::Engine().GetRandom().Value();
  EXPECT_NE(seen.nextRandom, untouched) << "the gaze drew random numbers meanwhile";
}

}  // namespace
}  // namespace game::scenes
