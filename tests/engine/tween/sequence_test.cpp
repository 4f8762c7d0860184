/*
 * Checks how sequences place their items in time, loop, complete and own the tweens put into them.
 * Track builds a linear tween on a plain float, so a value shows directly how far its tween has
 * run, and Mark records events with the frame they happened in.
 */
#include "tests/engine/tween/tween_fixture.h"

#include "engine/core/log.h"
#include "engine/tween/sequence.h"

using namespace engine::tween;

namespace {
// The tween keeps a reference to the float, which therefore has to outlive it.
Tween Track(float& value, float to, float duration) {
  return To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, to,
                   duration)
      .SetEase(Ease::Linear);
}
}  // namespace

TEST_F(TweenTest, JoinStartsWithTheLastItemAndInsertAtItsTime) {
  // A 0..1, B joins A (0..0.5), C appended (1..2), D inserted at 0.25 (0.25..0.75),
  // an interval 2..2.5, then a callback; E joins the interval (2..2.2).
  float a = 0, b = 0, c = 0, d = 0, e = 0;
  Sequence s = MakeSequence();
  auto starts = [&](const char* name) {
    return [this, name] { Mark(std::string("start ") + name); };
  };
  s.Append(Track(a, 1, 1.0f).OnStart(starts("a")).OnComplete([&] { Mark("end a"); }))
      .Join(Track(b, 1, 0.5f).OnStart(starts("b")).OnComplete([&] { Mark("end b"); }))
      .Append(Track(c, 1, 1.0f).OnStart(starts("c")).OnComplete([&] { Mark("end c"); }))
      .Insert(0.25f, Track(d, 1, 0.5f).OnStart(starts("d")).OnComplete([&] { Mark("end d"); }))
      .AppendInterval(0.5f)
      .Join(Track(e, 1, 0.2f).OnStart(starts("e")))
      .AppendCallback([&] { Mark("callback"); })
      .OnComplete([&] { Mark("sequence"); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  engine_->RunFrames(30, 0.1f);
  // With frames of 0.1, an event shows in the first frame that reaches its time: D starts at 0.25,
  // so in frame 3, and ends at 0.75, so in frame 8. Within a frame, A ends before C starts, and
  // the callback precedes the sequence's own completion.
  EXPECT_EQ(trace_, (std::vector<std::string>{"start a@1", "start b@1", "start d@3", "end b@5",
                                              "end d@8", "end a@10", "start c@10", "end c@20",
                                              "start e@20", "callback@25", "sequence@25"}));
  EXPECT_EQ(c, 1.0f);
}

TEST_F(TweenTest, AFollowingTweenStartsWhereThePreviousEndedEvenInOneLongFrame) {
  float x = 0.0f;
  int middle = 0;
  Sequence s = MakeSequence();
  s.Append(Track(x, 5, 0.04f))
      .AppendCallback([&] { middle = static_cast<int>(x); })
      .Append(Track(x, 10, 0.04f));
  // One frame covers the first tween, the callback and half of the second: 0.02 of 0.04 from 5 to
  // 10 gives 7.5.
  engine_->RunFrame(0.06f);
  EXPECT_EQ(middle, 5);
  EXPECT_NEAR(x, 7.5f, 1e-4f);
}

TEST_F(TweenTest, EndlessLoopRewindsToStartValuesEachLoop) {
  // Pause, move to 2, pause, jump back to 1: the hand of a tutorial.
  float hand = 1.0f;
  int loopsDone = 0;
  int jumps = 0;
  Sequence s = MakeSequence();
  s.AppendInterval(0.2f)
      .Append(Track(hand, 2, 0.4f))
      .AppendInterval(0.2f)
      .Append(Track(hand, 1, 0.0f).OnComplete([&] { ++jumps; }))
      .SetLoops(-1)
      .OnLoopComplete([&] { ++loopsDone; });
  engine_->RunFrames(4, 0.1f);  // 0.4: halfway there
  EXPECT_NEAR(hand, 1.5f, 1e-4f);
  engine_->RunFrames(4, 0.1f);  // 0.8: end of the loop, jumped back
  EXPECT_EQ(loopsDone, 1);
  EXPECT_EQ(hand, 1.0f);
  engine_->RunFrames(4, 0.1f);  // 1.2: second loop, halfway again
  EXPECT_NEAR(hand, 1.5f, 1e-4f);
  // That makes 52 frames, or 5.2 in time; at 0.8 per loop, six loops are complete and the seventh
  // is under way.
  engine_->RunFrames(40, 0.1f);
  EXPECT_EQ(loopsDone, 6);
  EXPECT_EQ(jumps, 6);
  EXPECT_TRUE(s.IsPlaying());
  // An endless sequence does not finish by itself, and its callbacks refer to locals of this test.
  s.Kill();
}

TEST_F(TweenTest, KillWithCompleteOnASequenceSetsEveryEndValueWithoutInnerCallbacks) {
  float a = 0.0f;
  float b = 0.0f;
  int inner = 0;
  Sequence s = MakeSequence();
  s.Append(Track(a, 1, 1.0f)).AppendCallback([&] { ++inner; }).Append(Track(b, 3, 1.0f));
  s.OnComplete([&] { Mark("complete"); });
  engine_->RunFrames(3, 0.1f);
  // At 0.3 the second tween has not begun, yet it too is set to its end value; only the sequence's
  // own completion is reported.
  s.Kill(true);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 3.0f);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(trace_, std::vector<std::string>{"complete@3"});
}

TEST_F(TweenTest, NestedTweensBelongToTheirSequence) {
  engine::log::Capture log;
  float a = 0.0f;
  Tween inner = Track(a, 1, 1.0f);
  Sequence s = MakeSequence();
  s.Append(inner);
  Sequence other = MakeSequence();
  other.Append(inner);  // refused: already in a sequence
  EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "one sequence only"));
  inner.Kill();  // no effect on a nested tween
  // The two are the sequences themselves, the second one empty; the nested tween is not counted.
  EXPECT_EQ(Manager().ActiveCount(), 2u);
  engine_->RunFrames(5, 0.1f);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  s.Kill();
  EXPECT_FALSE(inner.IsActive());
}
