/*
 * Feeds hand-made touch lists to the gesture input and counts the drags, holds and ends that reach
 * a subscribed listener. The caller passes the screen size and the time with each list, so no real
 * clock or device is needed. One finger at a time is the main touch, and its id carries over from
 * one call to the next. The last case goes through the engine's own input and the per-frame hook
 * instead.
 */
#include "game/common/input/player_input.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/engine.h"

namespace {

using engine::input::Touch;
using engine::input::TouchPhase;
using game::common::input::IInputListener;
using game::common::input::PlayerInputSettings;
using game::common::input::TouchPushPlayerInput;

// Keeps the drags with their positions but only counts holds and ends, as the cases need no more
// of those two.
struct Recorder : IInputListener {
  std::vector<glm::vec2> drags;
  std::vector<glm::vec2> dragPositions;
  int holds = 0;
  int ends = 0;
  void OnInputDrag(glm::vec2 pos, glm::vec2 offset) override {
    dragPositions.push_back(pos);
    drags.push_back(offset);
  }
  void OnInputHold(glm::vec2) override { ++holds; }
  void OnInputFinished() override { ++ends; }
};

Touch At(int finger, glm::vec2 position, TouchPhase phase) {
  Touch t;
  t.fingerId = finger;
  t.position = position;
  t.phase = phase;
  return t;
}

TEST(TouchGestures, DragNeedsMoreThanTheThresholdAsAFractionOfTheScreen) {
  struct Case {
    glm::vec2 screen;
    float fractionX;
    bool drags;
  };
  const Case cases[] = {
      {{1280, 720}, 0.005f, false},
      {{1280, 720}, 0.02f, true},
      {{720, 1280}, 0.005f, false},
      {{720, 1280}, 0.02f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " by " << c.fractionX);
    TouchPushPlayerInput input(PlayerInputSettings{});
    Recorder rec;
    input.Subscribe(static_cast<IInputListener&>(rec));
    const glm::vec2 from{100, 100};
    // The move is a fraction of the current width: 0.02 is 25.6 pixels at 1280 but 14.4 at 720.
    // Both must drag, and 0.005 must not on either screen.
    const glm::vec2 to = from + glm::vec2(c.fractionX * c.screen.x, 0.0f);
    input.Process({At(0, from, TouchPhase::Began)}, c.screen, 0.0f);
    input.Process({At(0, to, TouchPhase::Moved)}, c.screen, 0.016f);
    ASSERT_EQ(rec.drags.size(), c.drags ? 1u : 0u);
    if (c.drags) {
      // The offset arrives as a fraction of the screen, whereas the position stays in pixels.
      EXPECT_NEAR(rec.drags[0].x, c.fractionX, 1e-5f);
      EXPECT_FLOAT_EQ(rec.drags[0].y, 0.0f);
      EXPECT_EQ(rec.dragPositions[0], to);
    }
  }
}

TEST(TouchGestures, HoldComesAfterTheDelayEveryFrameUntilTheFingerMoves) {
  TouchPushPlayerInput input(PlayerInputSettings{});
  Recorder rec;
  input.Subscribe(static_cast<IInputListener&>(rec));
  const glm::vec2 screen{1000, 1000};
  input.Process({At(0, {10, 10}, TouchPhase::Began)}, screen, 1.0f);
  input.Process({At(0, {10, 10}, TouchPhase::Stationary)}, screen, 1.1f);
  input.Process({At(0, {10, 10}, TouchPhase::Stationary)}, screen, 1.19f);
  EXPECT_EQ(rec.holds, 0) << "not past the 0.2 s delay yet";
  // The press was at 1.0, so 0.25 s have now passed. The frame at 1.19 was only 0.19 s in.
  input.Process({At(0, {10, 10}, TouchPhase::Stationary)}, screen, 1.25f);
  input.Process({At(0, {10, 10}, TouchPhase::Stationary)}, screen, 1.3f);
  EXPECT_EQ(rec.holds, 2);
  // The move covers 50 of 1000 pixels, enough for a drag, and the delay then counts from 1.35. At
  // 1.4 only 0.05 s have passed, so no third hold comes.
  input.Process({At(0, {60, 10}, TouchPhase::Moved)}, screen, 1.35f);
  input.Process({At(0, {60, 10}, TouchPhase::Stationary)}, screen, 1.4f);
  EXPECT_EQ(rec.holds, 2) << "moving restarts the delay";
  EXPECT_EQ(rec.drags.size(), 1u);
}

TEST(TouchGestures, OnlyTheFirstFingerDrivesAndEitherLiftingEnds) {
  TouchPushPlayerInput input(PlayerInputSettings{});
  Recorder rec;
  input.Subscribe(static_cast<IInputListener&>(rec));
  const glm::vec2 screen{100, 100};
  input.Process({At(0, {10, 10}, TouchPhase::Began)}, screen, 0.0f);
  input.Process({At(0, {10, 10}, TouchPhase::Stationary), At(1, {50, 50}, TouchPhase::Began)},
                screen, 0.1f);
  // The second finger moves 40 % of the width, far more than a drag needs, so only its not being
  // the main finger keeps it silent. The first finger has rested for exactly 0.2 s here, which is
  // not yet past the delay.
  input.Process({At(0, {10, 10}, TouchPhase::Stationary), At(1, {90, 50}, TouchPhase::Moved)},
                screen, 0.2f);
  EXPECT_TRUE(rec.drags.empty()) << "the second finger does not drag";
  input.Process({At(0, {10, 10}, TouchPhase::Stationary), At(1, {90, 50}, TouchPhase::Ended)},
                screen, 0.3f);
  // Lifting a finger raises an end even when it is not the main one, and the main finger stays in
  // charge.
  EXPECT_EQ(rec.ends, 1);
  EXPECT_EQ(rec.holds, 1) << "the first finger is still the main one";
  input.Process({At(0, {30, 10}, TouchPhase::Moved)}, screen, 0.4f);
  ASSERT_EQ(rec.drags.size(), 1u);
  // From 10 to 30 on a width of 100 gives 0.2.
  EXPECT_NEAR(rec.drags[0].x, 0.2f, 1e-6f);
  input.Process({At(0, {30, 10}, TouchPhase::Ended)}, screen, 0.5f);
  EXPECT_EQ(rec.ends, 2);
  // The id -1 means that no finger is the main one.
  EXPECT_EQ(input.MainTouchId(), -1);
  input.Process({At(0, {30, 10}, TouchPhase::Cancelled)}, screen, 0.6f);
  EXPECT_EQ(rec.ends, 2) << "a cancelled touch raises nothing";
}

TEST(TouchGestures, AVanishedMainFingerIsDroppedAndTheNextOneTakesOver) {
  TouchPushPlayerInput input(PlayerInputSettings{});
  Recorder rec;
  input.Subscribe(static_cast<IInputListener&>(rec));
  const glm::vec2 screen{100, 100};
  input.Process({At(0, {10, 10}, TouchPhase::Began)}, screen, 0.0f);
  input.Process({At(3, {10, 10}, TouchPhase::Stationary)}, screen, 0.1f);  // finger 0 is gone
  // The main finger is dropped as soon as a list lacks it. Finger 3 does not replace it, because
  // it shows up as resting and not as a new press.
  EXPECT_EQ(input.MainTouchId(), -1);
  // A new press is what makes a finger the main one.
  input.Process({At(4, {10, 10}, TouchPhase::Began)}, screen, 0.2f);
  input.Process({At(4, {40, 10}, TouchPhase::Moved)}, screen, 0.3f);
  EXPECT_EQ(rec.drags.size(), 1u);
}

TEST(TouchGestures, UnsubscribedListenersHearNothing) {
  TouchPushPlayerInput input(PlayerInputSettings{});
  Recorder rec;
  input.Subscribe(static_cast<IInputListener&>(rec));
  input.Unsubscribe(static_cast<IInputListener&>(rec));
  input.Process({At(0, {10, 10}, TouchPhase::Began)}, {100, 100}, 0.0f);
  // With a listener attached this lift would raise an end.
  input.Process({At(0, {50, 10}, TouchPhase::Ended)}, {100, 100}, 0.1f);
  EXPECT_EQ(rec.ends, 0);
}

TEST(TouchGestures, TheMouseFingerOfTheEngineDragsThroughTheFrameHook) {
  engine::Engine engine;
  auto& raw = engine::input::Input::Of(engine);
  raw.SetScreenSize({1000, 500});
  // Declared after the engine it points to, so it is destroyed first.
  TouchPushPlayerInput input(PlayerInputSettings{}, &engine);
  Recorder rec;
  input.Subscribe(static_cast<IInputListener&>(rec));
  raw.MouseButton(true, {100, 100});
  // BeginFrame comes before Tick in each round, so that the raw mouse events have become this
  // frame's touches by the time the gesture code reads them.
  raw.BeginFrame();
  input.Tick();
  raw.MouseMove({200, 150});
  raw.BeginFrame();
  input.Tick();
  ASSERT_EQ(rec.drags.size(), 1u);
  // The mouse moved by (100, 50) on a 1000 x 500 screen. Each axis is divided by its own size, so
  // both parts are 0.1.
  EXPECT_NEAR(rec.drags[0].x, 0.1f, 1e-6f);
  EXPECT_NEAR(rec.drags[0].y, 0.1f, 1e-6f);
  raw.MouseButton(false, {200, 150});
  raw.BeginFrame();
  input.Tick();
  EXPECT_EQ(rec.ends, 1);
}

}  // namespace
