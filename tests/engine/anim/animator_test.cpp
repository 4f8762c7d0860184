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
