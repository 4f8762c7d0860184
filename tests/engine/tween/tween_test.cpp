/*
 * Plays tweens on a clock stepped by hand, 0.1 s a frame, and checks values, callback order and
 * the frame in which a callback ran. A test makes tweens, runs frames through the engine and then
 * compares the values and the trace. Because time moves in fixed steps, a duration converts
 * directly to frames: 0.3 s is three of them.
 */
#include "tests/engine/tween/tween_fixture.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

using namespace engine::tween;

namespace {
// Both lambdas hold a reference to the float, so it must outlive every frame in which the tween
// plays.
Tween FloatTween(float& value, float to, float duration) {
  return To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, to,
                   duration);
}
}  // namespace

TEST_F(TweenTest, PlaysFromTheValueItFindsToTheEndAndThenIsKilled) {
  float value = 0.0f;
  Tween t = FloatTween(value, 10.0f, 1.0f).SetEase(Ease::Linear);
  t.OnComplete([&] { Mark("complete"); }).OnKill([&] { Mark("kill"); });
  value = 2.0f;  // before it plays: it starts from here
  engine_->RunFrames(5, 0.1f);
  // The start value is 2, so half of the one second gives 2 + 8 × 0.5 = 6; a start read at
  // creation would give 5.
  EXPECT_NEAR(value, 6.0f, 1e-4f);
  EXPECT_TRUE(t.IsPlaying());
  engine_->RunFrames(4, 0.1f);
  EXPECT_TRUE(trace_.empty());
  engine_->RunFrame(0.1f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(trace_, (std::vector<std::string>{"complete@10", "kill@10"}));
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingFromThatFrame) {
  float value = 0.0f;
  Tween t;
  // The time step of the frame that makes the tween is not counted, otherwise it would complete in
  // frame 4.
  engine_->AddHook(engine::FrameStage::Tick, [&] {
    if (engine_->GetClock().FrameCount() == 2) {
      t = FloatTween(value, 1.0f, 0.3f).OnComplete([&] { Mark("complete"); });
    }
  });
  engine_->RunFrames(6, 0.1f);
  // Made at t = 0.2, ends at t = 0.5.
  EXPECT_EQ(trace_, std::vector<std::string>{"complete@5"});
}

TEST_F(TweenTest, DefaultEaseIsQuadraticEaseOut) {
  float value = 0.0f;
  FloatTween(value, 1.0f, 1.0f);
  engine_->RunFrames(5, 0.1f);
  // Halfway through, quadratic ease-out gives 1 - (1 - 0.5)² = 0.75, where a linear ease would
  // give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  struct Case {
    bool complete;
    float expectedValue;
    std::vector<std::string> expectedTrace;
  };
  for (const Case& c : {Case{false, 5.0f, {"kill"}}, Case{true, 10.0f, {"complete", "kill"}}}) {
    SCOPED_TRACE(c.complete);
    trace_.clear();
    // Both cases share one engine whose frame count runs on, so the expected frame is worked out
    // before playing: 0 + 5 = 5, then 15 + 5 = 20.
    const std::string at = "@" + std::to_string(engine_->GetClock().FrameCount() + 5);
    float value = 0.0f;
    Tween t = FloatTween(value, 10.0f, 1.0f).SetEase(Ease::Linear);
    t.OnComplete([&] { Mark("complete"); }).OnKill([&] { Mark("kill"); });
    engine_->RunFrames(5, 0.1f);
    t.Kill(c.complete);
    t.Kill(true);  // a killed tween stays killed
    // Ten more frames would carry a tween that was still alive to its end, so the checks below
    // also show that nothing plays after the kill.
    engine_->RunFrames(10, 0.1f);
    EXPECT_NEAR(value, c.expectedValue, 1e-4f);
    std::vector<std::string> expected;
    for (const auto& e : c.expectedTrace) expected.push_back(e + at);
    EXPECT_EQ(trace_, expected);
  }
}

TEST_F(TweenTest, UnscaledTweensPlayWhileTimeIsFrozen) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  FloatTween(scaled, 1.0f, 0.5f).SetEase(Ease::Linear);
  FloatTween(unscaled, 1.0f, 0.5f).SetEase(Ease::Linear).SetUnscaled();
  engine_->GetClock().SetTimeScale(0.0f);
  engine_->RunFrames(3, 0.1f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.6f, 1e-4f);
}

TEST_F(TweenTest, KillByIdAndTargetOnlyTouchTheirOwn) {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  int target = 0;
  int killed = 0;
  FloatTween(a, 1.0f, 1.0f).SetId("note").OnKill([&] { ++killed; });
  FloatTween(b, 1.0f, 1.0f).SetTarget(&target).OnKill([&] { ++killed; });
  Tween other = FloatTween(c, 1.0f, 1.0f).SetId("other");
  engine_->RunFrame(0.1f);
  EXPECT_TRUE(Manager().IsTweening("note"));
  EXPECT_EQ(Manager().KillById("note"), 1);
  // The second argument completes the tween before killing it, so b jumps to 1 after a single
  // frame of play.
  EXPECT_EQ(Manager().KillByTarget(&target, true), 1);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(Manager().KillById(TweenId()), 0);
  EXPECT_EQ(killed, 2);
  EXPECT_FALSE(Manager().IsTweening("note"));
  EXPECT_TRUE(other.IsPlaying());
}

TEST_F(TweenTest, DelayAndLoops) {
  float value = 0.0f;
  int steps = 0;
  FloatTween(value, 1.0f, 0.2f)
      .SetEase(Ease::Linear)
      .SetDelay(0.3f)
      .SetLoops(3)
      .OnLoopComplete([&] { ++steps; })
      .OnComplete([&] { Mark("complete"); });
  // The delay takes three frames and the three loops two frames each, so completion falls in frame
  // 3 + 3 × 2 = 9. The fourth frame is 0.1 s into the first loop, which is half of it.
  engine_->RunFrames(3, 0.1f);
  EXPECT_EQ(value, 0.0f);
  engine_->RunFrame(0.1f);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  engine_->RunFrames(2, 0.1f);  // t = 0.6: second loop, restarted
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  EXPECT_EQ(steps, 1);
  engine_->RunFrames(3, 0.1f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(trace_, std::vector<std::string>{"complete@9"});
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, LinkedObjectDestroyedKillsTheTweenWithoutTouchingIt) {
  engine::SceneObject& object = scene_->CreateObject("mover");
  Tween t = To<float>([] { return 0.0f; }, [&](const float&) { Mark("set"); }, 1.0f, 1.0f)
                .KillWith(object.Life())
                .OnKill([&] { Mark("kill"); });
  engine_->RunFrame(0.1f);
  // Destroy only queues the removal, so the object lives through frame 2 and the tween sets its
  // value once more. Frame 3 finds the link dead and kills the tween without calling the setter.
  engine_->Scenes().Destroy(object);
  trace_.clear();
  engine_->RunFrame(0.1f);  // destroyed at the end of this frame
  engine_->RunFrame(0.1f);
  EXPECT_EQ(trace_, (std::vector<std::string>{"set@2", "kill@3"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweens) {
  float a = 0.0f;
  float b = 0.0f;
  Tween second;
  // The callback adds a tween and then kills all of them while the first is still being played,
  // and the new one must be caught as well.
  FloatTween(a, 1.0f, 0.1f).OnComplete([&] {
    second = FloatTween(b, 1.0f, 0.1f).OnComplete([&] { Mark("second"); });
    Manager().KillAll();
  });
  engine_->RunFrames(3, 0.1f);
  EXPECT_TRUE(trace_.empty());  // killed by KillAll before it played
  EXPECT_FALSE(second.IsActive());
}

namespace {
// The destructor reports through a pointer, so the bool must outlive the component.
class FreedMark : public engine::Component {
 public:
  explicit FreedMark(bool& freed) : freed_(&freed) {}
  ~FreedMark() override { *freed_ = true; }

 private:
  bool* freed_;
};
}  // namespace

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndEveryOtherTweenAndTheFramePlayOn) {
  engine::log::Capture capture;
  float a = 0.0f, b = 0.0f, c = 0.0f;
  // Each of the three tweens lasts one frame. The first throws in its update and complete
  // callbacks, yet still reaches 1 and is killed before the second completes.
  FloatTween(a, 1.0f, 0.1f)
      .OnUpdate([] { throw std::runtime_error("update broke"); })
      .OnComplete([] { throw std::runtime_error("complete broke"); })
      .OnKill([&] { Mark("a killed"); });
  FloatTween(b, 1.0f, 0.1f).OnComplete([&] { Mark("b complete"); });
  FloatTween(c, 1.0f, 0.1f).OnStart([] { throw std::logic_error("start broke"); });
  bool tickAfter = false;
  engine_->AddHook(engine::FrameStage::LateTick, [&] { tickAfter = true; });
  engine_->RunFrames(3, 0.1f);
  EXPECT_EQ(trace_, (std::vector<std::string>{"a killed@1", "b complete@1"}));
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(c, 1.0f);
  EXPECT_TRUE(tickAfter);
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "tween OnUpdate callback failed"));
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "tween OnComplete callback failed"));
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "tween OnStart callback failed"));
}

TEST_F(TweenTest, AnObjectDestroyedAtOnceInATweenCallbackLivesUntilTheFrameEnds) {
  bool freed = false;
  engine::SceneObject& object = scene_->CreateObject("target");
  object.AddComponent<FreedMark>(freed);
  float value = 0.0f;
  // Starts true so that the test fails if the callback never runs; the first LateTick after the
  // callback replaces it with the real flag.
  bool freedInFrame = true;
  bool destroyed = false;
  FloatTween(value, 1.0f, 0.1f).OnComplete([&] {
    engine_->Scenes().DestroyImmediate(object);
    destroyed = true;
  });
  engine_->AddHook(engine::FrameStage::LateTick, [&] {
    if (destroyed && freedInFrame) freedInFrame = freed;
  });
  engine_->RunFrames(3, 0.1f);
  EXPECT_FALSE(freedInFrame);
  EXPECT_TRUE(freed);
}
