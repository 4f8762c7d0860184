/*
 * Checks which per-frame callbacks a component is registered for and in what order the engine
 * calls them. The small classes at the top feed a compile-time test of the override detection, and
 * a loaded scene then confirms the resulting counts. The ordering tests use Actor, which journals
 * each callback and can run an action from its Update, to change other components while a pass is
 * running. Order of enabling decides the place in each pass, and the expected journals spell it
 * out.
 */
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "recorder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::Journal;
using testing::Take;

// This class and those below vary the access of the override (public, protected, private) and
// whether it is inherited, since detection must give the right answer for each form.
struct Plain : Component {};
struct PublicUpdate : Component {
  void Update() override {}
};
class ProtectedAfterUpdate : public Component {
 protected:
  void AfterUpdate() override {}
};
class PrivateStep final : public Component {
  void PhysicsStep() override {}
};
class Middle : public Component {
 protected:
  void AfterUpdate() override {}
};
// Declares nothing itself; the AfterUpdate inherited from Middle must still count.
struct FromMiddle : Middle {};
struct FromMiddleWithUpdate : Middle {
  void Update() override {}
};

TEST(Dispatch, AComponentGetsOnlyThePerFrameCallbacksItsClassOverrides) {
  // The bits are 1 for Update, 2 for AfterUpdate and 4 for PhysicsStep. FromMiddleWithUpdate has
  // its own Update and an inherited AfterUpdate, 1 + 2 = 3, and a Recorder has all three, 7.
  static_assert(detail::FrameCallbacks<Plain>::Bits() == 0);
  static_assert(detail::FrameCallbacks<PublicUpdate>::Bits() == 1);
  static_assert(detail::FrameCallbacks<ProtectedAfterUpdate>::Bits() == 2);
  static_assert(detail::FrameCallbacks<PrivateStep>::Bits() == 4);
  static_assert(detail::FrameCallbacks<FromMiddle>::Bits() == 2);
  static_assert(detail::FrameCallbacks<FromMiddleWithUpdate>::Bits() == 3);
  static_assert(detail::FrameCallbacks<testing::Recorder>::Bits() == 7);
  Engine engine;
  engine.Scenes().RegisterScene("Level", [](Scene& s) {
    SceneObject& o = s.CreateObject("o");
    o.AddComponent<Plain>();
    o.AddComponent<PublicUpdate>();
    o.AddComponent<ProtectedAfterUpdate>();
    o.AddComponent<FromMiddleWithUpdate>();
  });
  engine.Scenes().LoadScene("Level");
  EXPECT_EQ(engine.Scenes().LiveComponentCount(), 4u);
  // Of the four live components only PublicUpdate and FromMiddleWithUpdate have an Update; the one
  // with just AfterUpdate is not counted.
  EXPECT_EQ(engine.Scenes().UpdatingComponentCount(), 2u);
}

// Writes its callbacks and runs an action from its Update.
class Actor : public Component {
 public:
  Actor(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
  std::function<void()> onUpdate;
  void Rest(bool idle) { SetIdle(idle); }

 protected:
  void Start() override { Note("Start"); }
  void PhysicsStep() override { Note("PhysicsStep"); }
  void Update() override {
    Note("Update");
    // Emptied before the call, so the action runs in one frame only and later updates just write
    // their note.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void AfterUpdate() override { Note("AfterUpdate"); }

 private:
  void Note(const char* what) { journal_->push_back(tag_ + "." + what); }
  Journal* journal_;
  std::string tag_;
};

// Only a late callback: it sits in no other list.
class LateOnly : public Component {
 public:
  explicit LateOnly(Journal& journal) : journal_(&journal) {}

 protected:
  void AfterUpdate() override { journal_->push_back("late.AfterUpdate"); }

 private:
  Journal* journal_;
};

class DispatchOrderTest : public ::testing::Test {
 protected:
  DispatchOrderTest() {
    engine_.Scenes().RegisterScene("Level", [](Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Level");
  }
  Actor& Add(const std::string& tag) {
    return scene_->CreateObject(tag).AddComponent<Actor>(journal_, tag);
  }

  Engine engine_;
  Scene* scene_ = nullptr;
  Journal journal_;
};

TEST_F(DispatchOrderTest, StepsComeBeforeUpdatesAndUpdatesBeforeLateCallbacksInEnableOrder) {
  Add("a");
  // Enabled between a and b, so its callback must fall between theirs, although it takes no part
  // in the earlier passes.
  scene_->CreateObject("late").AddComponent<LateOnly>(journal_);
  Add("b");
  engine_.RunFrame(Clock::kFixedStep);
  EXPECT_THAT(Take(journal_),
              ElementsAre("a.Start", "b.Start", "a.PhysicsStep", "b.PhysicsStep", "a.Update",
                          "b.Update", "a.AfterUpdate", "late.AfterUpdate", "b.AfterUpdate"));
}

TEST_F(DispatchOrderTest, EnablingDisablingOrDestroyingOthersMidDispatchActsAsBefore) {
  Actor& a = Add("a");
  Actor& b = Add("b");
  Actor& c = Add("c");
  Actor& d = Add("d");
  Actor& e = Add("e");
  // Disabled before any frame has run, so e has not had its Start yet; that is why one shows up
  // two frames later.
  e.SetEnabled(false);
  engine_.RunFrame(testing::kNoStepFrame);
  Take(journal_);
  a.onUpdate = [&] {
    b.SetEnabled(false);                            // later in the pass: skipped from now on
    engine_.Scenes().DestroyImmediate(c.Object());  // gone at once, memory kept
    e.SetEnabled(true);                             // joins the lists: starts next frame
  };
  d.onUpdate = [&] { a.SetEnabled(false); };  // earlier in the pass: its late callback goes
  engine_.RunFrame(testing::kNoStepFrame);
  // Worked through: a runs its action, b and c are passed over, and d then disables a. In the late
  // pass a is gone and e has not started, which leaves d alone.
  EXPECT_THAT(Take(journal_), ElementsAre("a.Update", "d.Update", "d.AfterUpdate"));
  engine_.RunFrame(testing::kNoStepFrame);
  EXPECT_THAT(Take(journal_),
              ElementsAre("e.Start", "d.Update", "e.Update", "d.AfterUpdate", "e.AfterUpdate"));
  // There is no second Start for a, and its old place ahead of d is lost.
  a.SetEnabled(true);  // back at the end of every list
  engine_.RunFrame(testing::kNoStepFrame);
  EXPECT_THAT(Take(journal_), ElementsAre("d.Update", "e.Update", "a.Update", "d.AfterUpdate",
                                          "e.AfterUpdate", "a.AfterUpdate"));
}

TEST_F(DispatchOrderTest, AnIdleComponentIsSkippedAndKeepsItsPlace) {
  Actor& a = Add("a");
  Actor& b = Add("b");
  Add("c");
  engine_.RunFrame(testing::kNoStepFrame);
  Take(journal_);
  b.Rest(true);
  // A frame of one fixed step, so the journal shows that an idle component misses PhysicsStep as
  // well as both updates, while it still counts as enabled.
  engine_.RunFrame(Clock::kFixedStep);
  EXPECT_THAT(Take(journal_), ElementsAre("a.PhysicsStep", "c.PhysicsStep", "a.Update", "c.Update",
                                          "a.AfterUpdate", "c.AfterUpdate"));
  EXPECT_TRUE(b.IsActiveAndEnabled());
  // Unlike disabling, resting keeps b between a and c, so the pass that wakes it has not reached
  // it yet and calls it in this same frame.
  a.onUpdate = [&] { b.Rest(false); };  // woken earlier in the pass: its turn comes
  engine_.RunFrame(testing::kNoStepFrame);
  EXPECT_THAT(Take(journal_), ElementsAre("a.Update", "b.Update", "c.Update", "a.AfterUpdate",
                                          "b.AfterUpdate", "c.AfterUpdate"));
}

}  // namespace
}  // namespace engine
