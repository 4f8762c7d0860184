#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

using namespace engine::anim;

namespace {
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "nightfare-anim-tests";
    engine_ = std::make_unique<engine::Engine>(o);
    engine_->Scenes().RegisterScene("Test", [](engine::Scene&) {});
    scene_ = engine_->Scenes().LoadScene("Test");
  }
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene_ = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, TriggersFromAnyStateExitTimeRootMotionAndPose) {
  auto controller = std::make_shared<Controller>();
  std::vector<float> doorAngles;
  controller->AddClip("idle", 1.0f)
      .AddClip("walk", 0.5f)
      .AddClip("intoCar", 0.4f, false)
      .AddState("Idle", "idle")
      .AddState("Walk", "walk")
      .AddState("GetIntoCar", "intoCar",
                [&](Animator&, const PoseContext& p) { doorAngles.push_back(p.normalizedTime); })
      .AddState("SittingIdle", "idle")
      .AddTransition("", "Walk", "walk")
      .AddTransition("", "GetIntoCar", "intoCar")
      .AddTransition("GetIntoCar", "SittingIdle", "", 1.0f);
  controller->states[1].rootVelocity = {0, 0, 2};

  engine::SceneObject& passenger = scene_->CreateObject("Passenger");
  auto& animator = passenger.AddComponent<Animator>();
  animator.SetController(controller);
  EXPECT_EQ(animator.CurrentState(), "Idle");
  std::vector<std::string> entered;
  animator.onStateEntered.Add([&](const std::string& s) { entered.push_back(s); });

  animator.SetTrigger("walk");
  engine_->RunFrames(5, 0.1f);
  EXPECT_EQ(animator.CurrentState(), "Walk");
  EXPECT_FALSE(animator.IsTriggerSet("walk"));             // taken by the transition
  EXPECT_EQ(passenger.GetTransform().Position().z, 0.0f);  // root motion off

  animator.SetApplyRootMotion(true);
  animator.SetSpeed(2.0f);
  engine_->RunFrames(5, 0.1f);
  EXPECT_NEAR(passenger.GetTransform().Position().z, 2.0f, 1e-4f);  // 2 u/s x 0.5 s x 2

  animator.SetSpeed(1.0f);
  animator.SetTrigger("intoCar");
  engine_->RunFrames(4, 0.1f);
  EXPECT_EQ(animator.CurrentState(), "SittingIdle");
  EXPECT_EQ(entered, (std::vector<std::string>{"Walk", "GetIntoCar", "SittingIdle"}));
  ASSERT_EQ(doorAngles.size(), 3u);
  EXPECT_NEAR(doorAngles[1], 0.5f, 1e-4f);

  engine::log::Capture log;
  animator.Play("Nowhere");
  EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "Nowhere"));
  EXPECT_EQ(animator.CurrentState(), "SittingIdle");
}

// The current state's clip length and exit transitions are kept while it plays: they must
// follow every way of entering a state (exit time, trigger, Play, a handler of the entered
// event, a new controller), and the first reached of more exits than are kept must win.
TEST_F(AnimatorTest, ExitTimesFollowEveryWayOfEnteringAState) {
  auto controller = std::make_shared<Controller>();
  controller->AddClip("a", 1.0f).AddClip("b", 0.2f).AddClip("c", 0.5f);
  controller->AddState("A", "a").AddState("B", "b").AddState("C", "c").AddState("Many", "a");
  controller->AddTransition("A", "B", "", 0.5f)
      .AddTransition("B", "C", "", 1.0f)
      .AddTransition("", "A", "back")
      .AddTransition("C", "A", "", 1.0f);
  // Six exits from Many; the last two are reached together and the earlier one wins.
  for (float exit : {9.0f, 8.0f, 7.0f, 6.0f}) controller->AddTransition("Many", "B", "", exit);
  controller->AddTransition("Many", "C", "", 0.15f).AddTransition("Many", "B", "", 0.15f);

  engine::SceneObject& object = scene_->CreateObject("Animated");
  auto& animator = object.AddComponent<Animator>();
  animator.SetController(controller);
  std::vector<std::string> entered;
  animator.onStateEntered.Add([&](const std::string& s) { entered.push_back(s); });
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) animator.Advance(0.1f);
  };

  step(5);  // A reaches 0.5 of its 1 s clip
  EXPECT_EQ(animator.CurrentState(), "B");
  step(2);  // B's 0.2 s clip ends
  EXPECT_EQ(animator.CurrentState(), "C");
  EXPECT_NEAR(animator.NormalizedTime(), 0.0f, 1e-6f);
  step(1);
  EXPECT_NEAR(animator.NormalizedTime(), 0.2f, 1e-5f);  // 0.1 s of C's 0.5 s clip
  animator.SetTrigger("back");
  step(1);
  EXPECT_EQ(animator.CurrentState(), "A");
  EXPECT_NEAR(animator.NormalizedTime(), 0.1f, 1e-5f);

  animator.Play("Many");
  step(1);
  EXPECT_EQ(animator.CurrentState(), "Many");
  step(1);
  EXPECT_EQ(animator.CurrentState(), "C") << "the first exit reached, beyond the kept ones";

  // A handler that sends the animator on: the state it lands in is the one that plays.
  auto redirect = animator.onStateEntered.Add([&](const std::string& s) {
    if (s == "B") animator.Play("Many");
  });
  animator.Play("A");
  step(5);
  EXPECT_EQ(animator.CurrentState(), "Many");
  step(1);
  EXPECT_EQ(animator.CurrentState(), "Many");
  EXPECT_NEAR(animator.NormalizedTime(), 0.1f, 1e-5f) << "the clip of the state it landed in";
  animator.onStateEntered.Remove(redirect);

  auto other = std::make_shared<Controller>();
  other->AddClip("x", 2.0f).AddState("X", "x").AddState("Y", "x").AddTransition("X", "Y", "", 0.5f);
  animator.SetController(other);
  EXPECT_EQ(animator.CurrentState(), "X");
  step(9);
  EXPECT_EQ(animator.CurrentState(), "X");
  EXPECT_NEAR(animator.NormalizedTime(), 0.45f, 1e-5f);
  step(1);
  EXPECT_EQ(animator.CurrentState(), "Y");
  EXPECT_EQ(entered.front(), "B");
}
