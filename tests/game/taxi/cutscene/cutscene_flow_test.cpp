/*
 * Plays the pick-up cutscene on a virtual clock and checks when its steps happen, which objects it
 * leaves behind and how it ends when it is replaced or no passenger can be made. StartCutscene
 * places the walking passenger within the call, and the later steps advance only as the tests run
 * frames. Two passenger objects matter: the walker, which stays under the passengers controller,
 * and the separate copy that the finished task hands to the caller. The last test checks the
 * mapping from animations to triggers without a cutscene.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "game/taxi/cutscene/cutscene_taxi.h"
#include "game/taxi/cutscene/passengers_controller.h"
#include "tests/game/taxi/cutscene/cutscene_fixture.h"

namespace game::taxi::testing {
namespace {

using engine::async::TaskStatus;

// Away from the origin, so a root that was not moved to the tile fails the position check.
const glm::vec3 kTile{48.0f, 0.0f, 72.0f};

TEST_F(CutsceneTest, DoorClosesAtTheEndOfTheWalkAndTheResultFollowsOneSecondLater) {
  const float start = Now();
  auto result = rig_.view->StartCutscene(kTile, engine::Euler(0, 90, 0));
  EXPECT_TRUE(rig_.root->ActiveSelf());
  EXPECT_TRUE(rig_.taxiAnimator->IsTriggerSet("open"));
  EXPECT_EQ(glm::length(rig_.root->GetTransform().Position() - kTile), 0.0f);

  // The walker is there before the first frame runs, so the test can follow it from the start of
  // the delay.
  PassengerView* walker = rig_.passengers->View();
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->templateName, rig_.view->Passenger());
  EXPECT_LT(glm::length(walker->GetTransform().Position() - rig_.start->Position()), 1e-4f);

  // Walk at 0.5 s, idle at 2.5 s, into the car at 2.8 s, door closed at 4.2 s.
  auto firstTime = [&](const std::function<bool()>& seen) {
    // Time runs on from where the previous call stopped, so the events have to be asked for in the
    // order they happen. They are seen only at frame ends, hence the tolerance of one frame in the
    // checks.
    EXPECT_TRUE(RunUntil(seen));
    return Now() - start;
  };
  // A trigger set in a frame's tween stage is still set when the frame ends.
  EXPECT_NEAR(firstTime([&] { return walker->anim->IsTriggerSet("walk"); }), 0.5f, kFrame + 1e-4f);
  // One more frame lets the animator take up the trigger and change its state.
  engine_.RunFrame(kFrame);
  EXPECT_EQ(walker->anim->CurrentState(), "Walk");
  EXPECT_EQ(rig_.door->Angle(), rig_.door->openAngle);
  // The 0.5 s delay plus the 2 s walk.
  EXPECT_NEAR(firstTime([&] { return walker->anim->IsTriggerSet("idle"); }), 2.5f, kFrame + 1e-4f);
  EXPECT_LT(glm::length(walker->GetTransform().Position() - rig_.finish->Position()), 1e-3f);
  // The 0.3 s turn follows the walk; from then on the animation's root motion moves the passenger.
  EXPECT_NEAR(firstTime([&] { return walker->anim->ApplyRootMotion(); }), 2.8f, kFrame + 1e-4f);
  // 2.8 s plus the remaining 0.4 s and 1 s of the configured timings.
  EXPECT_NEAR(firstTime([&] { return rig_.taxiAnimator->IsTriggerSet("close"); }), 4.2f,
              kFrame + 1e-4f);
  // By the time the door closes the walker has shrunk to the configured finish scale.
  EXPECT_LT(glm::length(walker->GetTransform().LocalScale() - glm::vec3(0.5f)), 1e-4f);
  EXPECT_FALSE(result.IsCompleted());

  EXPECT_NEAR(firstTime([&] { return result.IsCompleted(); }), 5.2f, kFrame + 1e-4f);
  ASSERT_EQ(result.Status(), TaskStatus::Succeeded);
  EXPECT_FALSE(rig_.root->ActiveSelf());
  EXPECT_EQ(rig_.taxiAnimator->CurrentState(), "Closed");
  EXPECT_EQ(rig_.door->Angle(), 0.0f);
}

TEST_F(CutsceneTest, ResultIsANewObjectOfTheSamePassengerAndOneWalkingCopyRemains) {
  // The first walker is gone by the time the results are compared, so the name is a copy and the
  // stored pointers may only be compared, never followed.
  struct Walker {
    const engine::SceneObject* object;
    const engine::anim::Animator* anim;
    std::string name;
  };
  Walker walkers[2] = {};
  PassengerView* results[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto result =
        rig_.view->StartCutscene(kTile + glm::vec3(24.0f * i, 0, 0), glm::quat(1, 0, 0, 0));
    PassengerView* walker = rig_.passengers->View();
    ASSERT_NE(walker, nullptr);
    walkers[i] = {&walker->Object(), walker->anim, walker->templateName};
    EXPECT_EQ(walker->Object().Name(), walker->templateName);
    ASSERT_TRUE(RunUntil([&] { return result.IsCompleted(); }));
    ASSERT_EQ(result.Status(), TaskStatus::Succeeded);
    results[i] = result.Result();
    engine_.RunFrame(kFrame);
    EXPECT_EQ(WalkingCopies(), 1);
  }
  // Each run makes its own walker, and the controller ends up holding the second one.
  EXPECT_NE(walkers[0].object, walkers[1].object);
  EXPECT_EQ(&rig_.passengers->View()->Object(), walkers[1].object);
  for (int i = 0; i < 2; ++i) {
    PassengerView* copy = results[i];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(&copy->Object(), walkers[i].object);
    // The caller's copy: a fresh passenger of the same template, outside the cutscene.
    EXPECT_FALSE(copy->GetTransform().IsChildOf(rig_.root->GetTransform()));
    EXPECT_FALSE(copy->Object().IsDestroyed());
    EXPECT_EQ(copy->Object().Name(), walkers[i].name);
    EXPECT_EQ(copy->templateName, walkers[i].name);
    // The copy has its full size, although the walker it matches was shrunk to 0.5.
    EXPECT_EQ(copy->GetTransform().LocalScale(), glm::vec3(1.0f));
    ASSERT_NE(copy->anim, nullptr);
    EXPECT_NE(copy->anim, walkers[i].anim);
  }
  EXPECT_NE(results[0], results[1]);
}

TEST_F(CutsceneTest, OnePassengerWalksAtATimeWhenACutsceneReplacesAnother) {
  engine::log::Capture log;
  auto first = rig_.view->StartCutscene(kTile, glm::quat(1, 0, 0, 0));
  PassengerView* firstWalker = rig_.passengers->View();
  // Waits until the first passenger is walking, so the second cutscene cuts into a run that is
  // under way.
  ASSERT_TRUE(RunUntil([&] { return firstWalker->anim->CurrentState() == "Walk"; }));
  auto second = rig_.view->StartCutscene(kTile, glm::quat(1, 0, 0, 0));
  // The replaced caller is told at once instead of waiting for ever.
  EXPECT_EQ(first.Status(), TaskStatus::Canceled);
  // Inactive copies are left out here; the total is checked once the second run has ended.
  EXPECT_EQ(WalkingCopies(true), 1);
  int most = 0;
  ASSERT_TRUE(RunUntil([&] {
    // RunUntil asks its condition before each frame, so this also samples the number of active
    // walkers through the whole run.
    most = std::max(most, WalkingCopies(true));
    return second.IsCompleted();
  }));
  EXPECT_EQ(most, 1);
  EXPECT_EQ(WalkingCopies(), 1);
  ASSERT_EQ(second.Status(), TaskStatus::Succeeded);
  EXPECT_NE(second.Result(), nullptr);
  EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "replaces"));
  // The replaced flow closed no door and made no copy: one copy beside the walker.
  EXPECT_EQ(scene_->FindComponents<PassengerView>().size(), 2u);
}

// `name` becomes the test's name, `passengers` replaces the list to choose from, and `step` is a
// text that the logged error has to contain.
struct FailureCase {
  const char* name;
  std::vector<std::string> passengers;
  const char* step;
};

class CutsceneFailureTest : public CutsceneTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CutsceneFailureTest, EndsFaultedWithTheStepInTheLogAndHidesTheRoot) {
  passengers_->passengers = GetParam().passengers;
  // Builds a bare object with no PassengerView. It is registered for all the cases, but only the
  // last one lists it.
  engine_.GetResources().RegisterTemplate(
      "NoView", [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        return scene.CreateObject("NoView", parent);
      });
  engine::log::Capture log;
  auto result = rig_.view->StartCutscene(kTile, glm::quat(1, 0, 0, 0));
  // One frame is far shorter than the 0.5 s delay before the walk, so the task can only have ended
  // here because choosing or placing the passenger failed.
  engine_.RunFrame(kFrame);
  ASSERT_EQ(result.Status(), TaskStatus::Faulted);
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, GetParam().step));
  EXPECT_FALSE(rig_.root->ActiveSelf());
  EXPECT_EQ(WalkingCopies(), 0);
  // The object that the template did build must not stay behind in the scene when it turns out to
  // be unusable.
  EXPECT_EQ(scene_->FindObject("NoView"), nullptr);
  try {
    // Asking a faulted task for its result throws the stored exception, so the line after it is
    // reached only if there was no fault.
    result.Result();
    ADD_FAILURE() << "no fault";
  } catch (const std::exception& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutsceneFailureTest,
    ::testing::Values(FailureCase{"EmptyList", {}, "choosing a passenger"},
                      FailureCase{"UnknownTemplate", {"Passenger.nobody"}, "placing the passenger"},
                      FailureCase{"TemplateWithoutView", {"NoView"}, "builds no PassengerView"}),
    [](const auto& test) { return std::string(test.param.name); });

// Placement is checked straight after the call, before a frame can move the walker.
TEST_F(CutsceneTest, WalkingCopyStandsOnTheStartMarkLookingAlongIt) {
  auto result = rig_.view->StartCutscene(kTile, engine::Euler(0, 180, 0));
  PassengerView* walker = rig_.passengers->View();
  ASSERT_NE(walker, nullptr);
  EXPECT_TRUE(walker->GetTransform().IsChildOf(rig_.passengers->GetTransform()));
  EXPECT_LT(glm::length(walker->GetTransform().Forward() - rig_.start->Forward()), 1e-4f);
  // The marks turn with the root: the rig turned round puts the start mark on the far side.
  EXPECT_LT(rig_.start->Position().x, kTile.x);
}

TEST(PassengerAnimationsTest, EachAnimationSetsItsTriggerAndOthersNothing) {
  engine::Engine engine;
  engine.Scenes().RegisterScene("test", [](engine::Scene&) {});
  engine::Scene& scene = *engine.Scenes().LoadScene("test");
  auto& object = scene.CreateObject("passenger");
  auto& view = object.AddComponent<PassengerView>();
  view.anim = &object.AddComponent<engine::anim::Animator>();
  const std::pair<PassengerAnimations, const char*> table[] = {
      {PassengerAnimations::Idle, "idle"},
      {PassengerAnimations::Walk, "walk"},
      {PassengerAnimations::GetIntoCar, "intoCar"},
      {PassengerAnimations::SittingIdle, "sittingIdle"},
      {PassengerAnimations::SittingAngry, "sittingAngry"},
      {PassengerAnimations::SittingHappy, "sittingHappy"},
  };
  for (const auto& [animation, trigger] : table) {
    view.DoAnimation(animation);
    EXPECT_TRUE(view.anim->IsTriggerSet(trigger)) << trigger;
    // No frame runs in this test to use up the trigger, so it is cleared by hand.
    view.anim->ResetTrigger(trigger);
  }
  view.DoAnimation(static_cast<PassengerAnimations>(6));
  // A value without a trigger gives an empty text, not a null pointer, so callers can treat the
  // result as a C string.
  EXPECT_STREQ(PassengerTrigger(static_cast<PassengerAnimations>(6)), "");
  EXPECT_STREQ(TaxiTrigger(static_cast<TaxiAnimations>(2)), "");
  view.anim = nullptr;
  view.DoAnimation(PassengerAnimations::Walk);  // no animator: nothing
}

}  // namespace
}  // namespace game::taxi::testing
