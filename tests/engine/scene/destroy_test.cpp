/*
 * Destroys objects, components and whole scenes in the three ways the manager offers: a request
 * carried out at the end of the frame, an immediate destroy, and an asynchronous unload. Recorder
 * components write their callbacks to a shared journal, which the tests empty with Take and
 * compare after running frames, while Ref handles show when a target has gone. Several tests start
 * a destroy from inside another callback, so that queues, update loops and tree walks meet objects
 * that vanish under them.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "recorder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::kNoStepFrame;
using testing::Recorder;
using testing::Take;

// Calls a function from its OnDestroy (or from Update, when asked).
class OnDestroyDo : public Component {
 public:
  explicit OnDestroyDo(std::function<void()> fn, bool inUpdate = false)
      : fn_(std::move(fn)), inUpdate_(inUpdate) {}

 protected:
  void Update() override {
    // The exchange empties fn_ before the call, so the function runs at most once, and the
    // callable lives in a temporary until the call returns, whatever the call does to this
    // component.
    if (inUpdate_ && fn_) std::exchange(fn_, nullptr)();
  }
  void OnDestroy() override {
    if (!inUpdate_ && fn_) std::exchange(fn_, nullptr)();
  }

 private:
  std::function<void()> fn_;
  bool inUpdate_;
};

class DestroyTest : public ::testing::Test {
 protected:
  DestroyTest() {
    engine_.Scenes().RegisterScene("Main", [](Scene&) {});
    engine_.Scenes().RegisterScene("Other", [](Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Main");
  }
  SceneManager& Manager() { return engine_.Scenes(); }

  Journal journal_;  // outlives the engine, whose shutdown still writes to it
  Engine engine_;
  Scene* scene_ = nullptr;
};

TEST_F(DestroyTest, ReferencesStayAliveUntilTheEndOfTheFrame) {
  SceneObject& parent = scene_->CreateObject("parent");
  SceneObject& child = scene_->CreateObject("child", &parent.GetTransform());
  Ref<SceneObject> parentRef(&parent);
  Ref<Recorder> childComponent(&child.AddComponent<Recorder>(journal_, "child"));

  // Only a request: the object counts as destroyed and can't be found by name from here on, but
  // its memory and its children stay until the frame below ends.
  Manager().Destroy(parent);
  EXPECT_TRUE(parentRef.Alive());
  EXPECT_TRUE(childComponent.Alive());
  EXPECT_TRUE(parent.IsDestroyed());
  EXPECT_EQ(scene_->FindObject("parent"), nullptr) << "a destroyed object is not found any more";

  engine_.RunFrame(kNoStepFrame);
  EXPECT_FALSE(parentRef.Alive());
  EXPECT_FALSE(childComponent.Alive()) << "children go with their parent";
  EXPECT_EQ(childComponent.Get(), nullptr);
  EXPECT_TRUE(scene_->RootObjects().empty());
}

TEST_F(DestroyTest, DestroyingOneComponentKeepsTheObject) {
  SceneObject& object = scene_->CreateObject("object");
  Ref<Recorder> a(&object.AddComponent<Recorder>(journal_, "a"));
  object.AddComponent<Recorder>(journal_, "b");
  // Lets the creation callbacks and Start of both components pass, so that the journal taken
  // further down holds one frame only.
  engine_.RunFrame(kNoStepFrame);
  Take(journal_);

  Manager().Destroy(*a);
  Manager().Destroy(*a);  // twice is once
  // The component still gets its Update and AfterUpdate in this frame; OnDisable and OnDestroy
  // follow after the last AfterUpdate of the frame, and b gets neither.
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_), ElementsAre("a.Update", "b.Update", "a.AfterUpdate", "b.AfterUpdate",
                                          "a.OnDisable", "a.OnDestroy"));
  EXPECT_FALSE(a.Alive());
  EXPECT_EQ(object.Attached<Recorder>(), object.Components().front().get());
  EXPECT_EQ(object.Components().size(), 1u);
}

TEST_F(DestroyTest, DestroyImmediateKillsReferencesAtOnce) {
  SceneObject& object = scene_->CreateObject("object");
  object.AddComponent<Recorder>(journal_, "c");
  Ref<SceneObject> ref(&object);
  // No frame runs in this test, so the journal has no Start or Update between OnEnable and
  // OnDisable.
  Manager().DestroyImmediate(object);
  EXPECT_FALSE(ref.Alive());
  EXPECT_THAT(Take(journal_),
              ElementsAre("c.OnCreate", "c.OnEnable", "c.OnDisable", "c.OnDestroy"));
}

// The faults below freed an object that a queue or a loop still pointed to; the address
// sanitizer build catches a regression.
TEST_F(DestroyTest, DestroyRequestedDuringUnloadOfTheSameSceneIsDropped) {
  Scene* other = Manager().LoadScene("Other", LoadSceneMode::Additive);
  // The killers capture this variable by reference and read it in OnDestroy, so it may be null
  // when they are added but must be set before the unload.
  SceneObject* victim = nullptr;
  // The killers are destroyed first and queue destroys of the victim, which the unload
  // destroys and frees right after.
  other->CreateObject("killer").AddComponent<OnDestroyDo>([&] { Manager().Destroy(*victim); });
  other->CreateObject("component killer").AddComponent<OnDestroyDo>([&] {
    Manager().Destroy(*victim->Attached<Recorder>());
  });
  victim = &other->CreateObject("victim");
  victim->AddComponent<Recorder>(journal_, "victim");
  Manager().UnloadSceneAsync("Other");
  engine_.RunFrame(kNoStepFrame);
  // A second frame gives any destroy still queued after the unload its chance to run; the count
  // below shows that the victim got exactly one OnDestroy.
  engine_.RunFrame(kNoStepFrame);
  EXPECT_EQ(Manager().GetSceneByName("Other"), nullptr);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "victim.OnDestroy"), 1);
}

TEST_F(DestroyTest, DestroyImmediateFromCallbacksIsSafe) {
  SceneObject& a = scene_->CreateObject("a");
  SceneObject& b = scene_->CreateObject("b");
  b.AddComponent<Recorder>(journal_, "b");
  // Tells whether b is gone without touching b itself, whose reference must not be used after the
  // destroy.
  Ref<SceneObject> bRef(&b);
  // During Update: b is destroyed while the update loop runs.
  a.AddComponent<OnDestroyDo>([&] { Manager().DestroyImmediate(b); }, true);
  engine_.RunFrame(kNoStepFrame);
  EXPECT_FALSE(bRef.Alive());
  Take(journal_);

  // During a destroy: a sibling goes while its parent's tree is being destroyed.
  SceneObject& parent = scene_->CreateObject("parent");
  SceneObject& first = scene_->CreateObject("first", &parent.GetTransform());
  SceneObject& second = scene_->CreateObject("second", &parent.GetTransform());
  second.AddComponent<Recorder>(journal_, "second");
  first.AddComponent<OnDestroyDo>([&] { Manager().DestroyImmediate(second); });
  Manager().DestroyImmediate(parent);
  // The sibling can be reached both by this callback and by the parent's own destroy, yet it must
  // get its OnDestroy once.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "second.OnDestroy"), 1);
  EXPECT_EQ(scene_->FindObject("second"), nullptr);

  // During deactivation: a child's OnDisable destroys its sibling.
  SceneObject& root = scene_->CreateObject("root");
  SceneObject& x = scene_->CreateObject("x", &root.GetTransform());
  SceneObject& y = scene_->CreateObject("y", &root.GetTransform());
  y.AddComponent<Recorder>(journal_, "y");
  struct DisableDo : Component {
    std::function<void()> fn;
    void OnDisable() override {
      if (fn) std::exchange(fn, nullptr)();
    }
  };
  x.AddComponent<DisableDo>().fn = [&] { Manager().DestroyImmediate(y); };
  // Deactivating root calls OnDisable on x, which takes y out of root's children during that very
  // operation. Only x is left, hence a child count of 1.
  root.SetActive(false);
  EXPECT_EQ(root.GetTransform().ChildCount(), 1);
}

TEST_F(DestroyTest, ObjectsMadeByDestroyCallbacksDuringUnloadGoToo) {
  Scene* other = Manager().LoadScene("Other", LoadSceneMode::Additive);
  // The object is created in a scene that is already being unloaded. It still gets a complete pair
  // of creation and destroy callbacks within the one frame, but never a Start, because the unload
  // takes it along.
  other->CreateObject("spawner").AddComponent<OnDestroyDo>(
      [other, this] { other->CreateObject("late").AddComponent<Recorder>(journal_, "late"); });
  Manager().UnloadSceneAsync("Other");
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_),
              ElementsAre("late.OnCreate", "late.OnEnable", "late.OnDisable", "late.OnDestroy"));
}

}  // namespace
}  // namespace engine
