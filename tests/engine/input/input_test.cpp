/*
 * Feeds scripted touches, mouse, keys and text into the input state and checks what it reports
 * frame by frame. Script calls made between frames take effect when the next frame runs, so each
 * test alternates between scripting and RunFrame. Touches, mouse button and space key all meet in
 * a single pointer, and the tests pin down its down, held and up states as well as the phases of
 * the touches behind it.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/engine.h"

namespace engine::input {
namespace {

class InputTest : public ::testing::Test {
 protected:
  Engine engine_;
  // The initialisers below depend on each other: the input comes from the engine and the script
  // writes into that input, so this order of declaration matters.
  Input& input_ = Input::Of(engine_);
  ScriptedInput script_{input_};

  // Lists the phases in touch order, so one comparison checks both the number of touches and their
  // states.
  std::vector<TouchPhase> Phases() const {
    std::vector<TouchPhase> out;
    for (const Touch& t : input_.Touches()) out.push_back(t.phase);
    return out;
  }
};

using P = TouchPhase;

TEST_F(InputTest, TouchGoesThroughItsPhasesAndIsGoneAfterItEnds) {
  script_.TouchBegin(7, {100, 100});
  engine_.RunFrame();
  ASSERT_EQ(input_.TouchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).phase, P::Began);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 0);  // small ids, whatever the source's id
  EXPECT_TRUE(input_.PointerDown());

  // No event arrived for the finger, so it is reported as Stationary instead of repeating Began.
  engine_.RunFrame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Stationary});

  script_.TouchMove(7, {110, 95});
  engine_.RunFrame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Moved});
  // The delta is the change since the last frame: 110 - 100 = 10 and 95 - 100 = -5.
  EXPECT_EQ(input_.GetTouch(0).deltaPosition, glm::vec2(10, -5));
  EXPECT_EQ(input_.PointerPosition(), glm::vec2(110, 95));
  EXPECT_EQ(input_.PointerDelta(), glm::vec2(10, -5));

  // A move back to the same place is no move.
  script_.TouchMove(7, {120, 95});
  // Movement is judged between frames, not per event: the finger went to 120 and back to 110, a
  // net change of zero.
  script_.TouchMove(7, {110, 95});
  engine_.RunFrame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Stationary});

  script_.TouchEnd(7, {112, 95});
  engine_.RunFrame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  // The release carries its own position, which replaces the last one at 110.
  EXPECT_EQ(input_.GetTouch(0).position, glm::vec2(112, 95));
  EXPECT_TRUE(input_.PointerUp());
  EXPECT_FALSE(input_.PointerHeld());

  // An ended touch is reported for exactly one frame; after that its index is out of range and
  // GetTouch throws.
  engine_.RunFrame();
  EXPECT_EQ(input_.TouchCount(), 0);
  EXPECT_FALSE(input_.PointerUp());
  EXPECT_THROW(input_.GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, TwoFingersGetDistinctIdsAndTheFirstDrivesThePointer) {
  script_.TouchBegin(100, {10, 10});
  engine_.RunFrame();
  script_.TouchBegin(200, {50, 50});
  engine_.RunFrame();
  ASSERT_EQ(input_.TouchCount(), 2);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input_.GetTouch(1).fingerId, 1);
  // The first finger has been down for a frame, so only the second is Began.
  EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary, P::Began}));
  EXPECT_EQ(input_.PointerPosition(), glm::vec2(10, 10));

  // The first lifts: the pointer comes up although a finger remains.
  script_.TouchEnd(100, {10, 10});
  // The pointer does not jump to the other finger in this frame. It reports up first, and goes
  // down again at (50, 50) in the next one.
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerUp());
  engine_.RunFrame();
  // The remaining finger becomes the pointer; a new finger reuses the freed id 0.
  EXPECT_TRUE(input_.PointerDown());
  EXPECT_EQ(input_.PointerPosition(), glm::vec2(50, 50));
  script_.TouchBegin(300, {70, 70});
  engine_.RunFrame();
  // Index and id differ: the remaining finger sits at index 0 with id 1, and the new one at index
  // 1 takes the free id 0.
  EXPECT_EQ(input_.GetTouch(1).fingerId, 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsDownOneFrameAndUpTheNext) {
  // Press and release both arrive before a frame: nothing may be lost.
  script_.Tap({30, 40});
  // Began and Ended cannot share a frame, so the release waits for the next one and code that
  // polls once per frame sees both.
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerDown());
  EXPECT_TRUE(input_.PointerHeld());
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerUp());
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});

  // The same for a touch that lands and lifts between two frames.
  script_.TouchBegin(5, {1, 1});
  script_.TouchEnd(5, {1, 1});
  engine_.RunFrame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  engine_.RunFrame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
}

TEST_F(InputTest, MouseIsAFingerAndSpaceHoldsIt) {
  script_.MoveTo({200, 300});
  engine_.RunFrame();
  // A mouse that hovers moves the pointer but is no touch until something holds it down.
  EXPECT_EQ(input_.TouchCount(), 0);
  EXPECT_EQ(input_.PointerPosition(), glm::vec2(200, 300));

  script_.KeyDown(Key::Space);
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerDown());
  ASSERT_EQ(input_.TouchCount(), 1);
  EXPECT_TRUE(input_.GetTouch(0).fromMouse);
  EXPECT_TRUE(input_.GetKeyDown(Key::Space));

  // The mouse button joins in and leaves again: the finger stays down until both let go.
  script_.Press({200, 300});
  engine_.RunFrame();
  script_.Release();
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerHeld());
  EXPECT_FALSE(input_.PointerUp());
  script_.KeyUp(Key::Space);
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerUp());
  EXPECT_TRUE(input_.GetKeyUp(Key::Space));

  // With the setting off, space is an ordinary key: it still reads as held but no longer presses
  // the pointer.
  input_.SetSpaceHoldsFinger(false);
  script_.KeyDown(Key::Space);
  engine_.RunFrame();
  EXPECT_FALSE(input_.PointerHeld());
  EXPECT_TRUE(input_.GetKey(Key::Space));
}

TEST_F(InputTest, FocusLossCancelsTouchesAndReleasesKeysAndTheFinger) {
  script_.TouchBegin(1, {5, 5});
  script_.KeyDown(Key::Space);
  engine_.RunFrame();
  script_.LoseFocus();
  engine_.RunFrame();
  // Two touches are cancelled: the scripted finger and the one that the space key was holding
  // down.
  ASSERT_EQ(input_.TouchCount(), 2);
  EXPECT_EQ(Phases(), (std::vector<P>{P::Cancelled, P::Cancelled}));
  EXPECT_TRUE(input_.GetKeyUp(Key::Space));
  EXPECT_TRUE(input_.PointerUp());
  engine_.RunFrame();
  EXPECT_EQ(input_.TouchCount(), 0);
  // The key up that arrives later does nothing; a new press works.
  script_.KeyUp(Key::Space);
  // The late key up must not leave state behind that blocks the next press.
  script_.Press({1, 1});
  engine_.RunFrame();
  EXPECT_FALSE(input_.GetKeyUp(Key::Space));
  EXPECT_TRUE(input_.PointerDown());
}

TEST_F(InputTest, ScheduledDragRunsFrameByFrame) {
  // Three steps over 30 pixels give 10 per frame: x is 0 at the press, then 10, 20 and 30, and the
  // release stays at 30. That is five frames with a touch, and the sixth has none.
  script_.Drag({0, 0}, {30, 0}, 3);
  std::vector<TouchPhase> phases;
  std::vector<float> xs;
  for (int i = 0; i < 6; ++i) {
    engine_.RunFrame();
    if (input_.TouchCount() == 1) {
      phases.push_back(input_.GetTouch(0).phase);
      xs.push_back(input_.GetTouch(0).position.x);
    }
  }
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Ended}));
  EXPECT_EQ(xs, (std::vector<float>{0, 10, 20, 30, 30}));
  EXPECT_FALSE(script_.Busy());
}

TEST_F(InputTest, TypedTextAndKeysLastOneFrame) {
  script_.Type("4");
  script_.Type("2");
  script_.KeyDown(Key::Backspace);
  engine_.RunFrame();
  // Text typed in several calls before a frame is joined in order.
  EXPECT_EQ(input_.TypedText(), "42");
  EXPECT_TRUE(input_.GetKeyDown(Key::Backspace));
  engine_.RunFrame();
  EXPECT_EQ(input_.TypedText(), "");
  // The down edge lasts one frame, while GetKey stays true because no key up was sent.
  EXPECT_FALSE(input_.GetKeyDown(Key::Backspace));
  EXPECT_TRUE(input_.GetKey(Key::Backspace));
}

}  // namespace
}  // namespace engine::input
