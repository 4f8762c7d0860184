/*
 * Follows components through their whole life: creation, enabling, frames, notices, destruction
 * and engine shutdown. Most tests change a scene, run frames of either one fixed step or none, and
 * compare the journal that Recorder components fill with the exact callbacks expected. Hook adds
 * components in the middle of a frame, and Thrower shows that an exception in one component
 * doesn't keep others from running. A last test covers the engine's services, which are made on
 * first use and destroyed at shutdown.
 */
#include <functional>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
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

// Frames of exactly one fixed step, so each frame has one PhysicsStep.
constexpr float kStepFrame = Clock::kFixedStep;

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() {
    engine_.Scenes().RegisterScene("Main", [](Scene&) {});
    scene_ = engine_.Scenes().LoadScene("Main");
  }

  Journal journal_;  // outlives the engine, whose shutdown still writes to it
  Engine engine_;
  Scene* scene_ = nullptr;
};

TEST_F(LifecycleTest, OneObjectAcrossEnableDisableDeactivationAndDestroy) {
  SceneObject& parent = scene_->CreateObject("parent");
  SceneObject& object = scene_->CreateObject("object", &parent.GetTransform());
  // Set by the first step below; the later steps capture it by reference and so depend on that
  // step having run.
  Recorder* recorder = nullptr;

  struct Step {
    const char* what;
    std::function<void()> act;
    Journal expected;
  };
  // The steps share one parent, object and component, and each starts from the state the one
  // before has left, so they can't be reordered or removed singly. OnEnable and OnDisable come
  // only when the effective state changes, which takes in the component's flag, the object's own
  // flag and the parent's.
  const std::vector<Step> steps = {
      {"added to an active object",
       [&] { recorder = &object.AddComponent<Recorder>(journal_, "c"); },
       {"c.OnCreate", "c.OnEnable"}},
      {"first frame",
       [&] { engine_.RunFrame(kStepFrame); },
       {"c.Start", "c.PhysicsStep", "c.Update", "c.AfterUpdate"}},
      {"second frame: no second Start",
       [&] { engine_.RunFrame(kStepFrame); },
       {"c.PhysicsStep", "c.Update", "c.AfterUpdate"}},
      {"disabled", [&] { recorder->SetEnabled(false); }, {"c.OnDisable"}},
      {"disabled frame", [&] { engine_.RunFrame(kStepFrame); }, {}},
      {"disabled again: no second OnDisable", [&] { recorder->SetEnabled(false); }, {}},
      {"enabled", [&] { recorder->SetEnabled(true); }, {"c.OnEnable"}},
      {"parent deactivated", [&] { parent.SetActive(false); }, {"c.OnDisable"}},
      {"inactive frame", [&] { engine_.RunFrame(kStepFrame); }, {}},
      {"enabled under an inactive parent", [&] { recorder->SetEnabled(true); }, {}},
      {"own flag off under an inactive parent", [&] { object.SetActive(false); }, {}},
      {"parent reactivated, own flag still off", [&] { parent.SetActive(true); }, {}},
      {"own flag on", [&] { object.SetActive(true); }, {"c.OnEnable"}},
      {"destroy requested: nothing yet", [&] { scene_->Manager().Destroy(object); }, {}},
      {"frame of the destroy: callbacks at its end",
       [&] { engine_.RunFrame(kStepFrame); },
       {"c.PhysicsStep", "c.Update", "c.AfterUpdate", "c.OnDisable", "c.OnDestroy"}},
      {"after destroy", [&] { engine_.RunFrame(kStepFrame); }, {}},
  };
  for (const Step& step : steps) {
    step.act();
    // Taking the journal empties it, so each step is compared with its own callbacks alone.
    EXPECT_EQ(Take(journal_), step.expected) << step.what;
  }
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndUnwokenOneGetsNoDestroy) {
  SceneObject& sleeping = scene_->CreateObject("sleeping");
  sleeping.SetActive(false);
  sleeping.AddComponent<Recorder>(journal_, "s");
  SceneObject& never = scene_->CreateObject("never");
  // Deactivated before the component is added, so no OnCreate is called. As it never woke,
  // destroying it later must add neither OnDisable nor OnDestroy to the journal.
  never.SetActive(false);
  never.AddComponent<Recorder>(journal_, "n");
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_), IsEmpty());

  sleeping.SetActive(true);
  EXPECT_THAT(Take(journal_), ElementsAre("s.OnCreate", "s.OnEnable"));
  scene_->Manager().Destroy(never);
  // Carries out the destroy of the sleeping object and is also the first frame of the woken one,
  // whose three callbacks are all that may appear.
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_), ElementsAre("s.Start", "s.Update", "s.AfterUpdate"));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotStartedUntilEnabled) {
  SceneObject& object = scene_->CreateObject("object");
  Recorder* r = nullptr;
  {
    // Holds back the creation callbacks until the end of this scope. Without it the component
    // would get OnEnable as soon as it was added, before the next line could disable it.
    SceneManager::Batch batch(scene_->Manager());
    r = &object.AddComponent<Recorder>(journal_, "c");
    r->SetEnabled(false);
    EXPECT_THAT(journal_, IsEmpty()) << "callbacks wait for the batch";
  }
  EXPECT_THAT(Take(journal_), ElementsAre("c.OnCreate"));
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_), IsEmpty());
  // OnEnable comes at once, but Start waits for the next frame, where it precedes the first
  // Update.
  r->SetEnabled(true);
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_), ElementsAre("c.OnEnable", "c.Start", "c.Update", "c.AfterUpdate"));
}

// Runs a function once, from the callback named at construction.
class Hook : public Component {
 public:
  enum class At { PhysicsStep, Update, AfterUpdate };
  Hook(At at, std::function<void()> fn) : at_(at), fn_(std::move(fn)) {}

 protected:
  void PhysicsStep() override { Fire(At::PhysicsStep); }
  void Update() override { Fire(At::Update); }
  void AfterUpdate() override { Fire(At::AfterUpdate); }

 private:
  void Fire(At at) {
    if (at != at_ || !fn_) return;
    // The function is moved to a local and the member cleared before the call. This makes it run
    // once even if the call leads back here, and a moved-from std::function has no guaranteed
    // state, hence the explicit null.
    auto fn = std::move(fn_);
    fn_ = nullptr;
    fn();
  }
  At at_;
  std::function<void()> fn_;
};

TEST_F(LifecycleTest, ComponentsAddedMidFrameStartBeforeTheirFirstUpdate) {
  struct Case {
    Hook::At addedIn;
    Journal sameFrame;  // the new component's callbacks in the frame it was added
    Journal nextFrame;
  };
  // Added during PhysicsStep, a component is started in time for the Update of the same frame but
  // has missed the step. Added in Update or AfterUpdate, it gets only OnCreate and OnEnable, and
  // its Start opens the next frame, ahead of the step.
  const Case cases[] = {
      {Hook::At::PhysicsStep,
       {"new.OnCreate", "new.OnEnable", "new.Start", "new.Update", "new.AfterUpdate"},
       {"new.PhysicsStep", "new.Update", "new.AfterUpdate"}},
      {Hook::At::Update,
       {"new.OnCreate", "new.OnEnable"},
       {"new.Start", "new.PhysicsStep", "new.Update", "new.AfterUpdate"}},
      {Hook::At::AfterUpdate,
       {"new.OnCreate", "new.OnEnable"},
       {"new.Start", "new.PhysicsStep", "new.Update", "new.AfterUpdate"}},
  };
  for (const Case& c : cases) {
    SceneObject& spawner = scene_->CreateObject("spawner");
    SceneObject* spawned = nullptr;
    // The hook fires during the first frame below, while the captured locals of this iteration
    // still exist.
    spawner.AddComponent<Hook>(c.addedIn, [&] {
      spawned = &scene_->CreateObject("new");
      spawned->AddComponent<Recorder>(journal_, "new");
    });
    engine_.RunFrame(kStepFrame);
    EXPECT_EQ(Take(journal_), c.sameFrame) << static_cast<int>(c.addedIn);
    engine_.RunFrame(kStepFrame);
    EXPECT_EQ(Take(journal_), c.nextFrame) << static_cast<int>(c.addedIn);
    scene_->Manager().Destroy(spawner);
    // The pointer was set when the hook fired in the first frame, so it is valid here.
    scene_->Manager().Destroy(*spawned);
    // Carries out both destroys; clearing the journal afterwards drops the callbacks they cause,
    // so the next case starts with an empty one.
    engine_.RunFrame(0.0f);
    journal_.clear();
  }
}

TEST_F(LifecycleTest, FocusAndPauseReachEveryEnabledActiveComponent) {
  scene_->CreateObject("a").AddComponent<Recorder>(journal_, "a");
  // Disabled right after being added, so b is live but must not appear among the notices.
  scene_->CreateObject("b").AddComponent<Recorder>(journal_, "b").SetEnabled(false);
  SceneObject& persistent = scene_->CreateObject("p");
  persistent.AddComponent<Recorder>(journal_, "p");
  scene_->Manager().MarkPersistent(persistent);
  // Drops the callbacks from creating and disabling the components, which are not the subject
  // here.
  Take(journal_);

  engine_.SetFocus(false);
  engine_.SetPaused(true);
  // Each notice goes round all receivers before the next begins, and the persistent object is
  // reached as well.
  EXPECT_THAT(Take(journal_), ElementsAre("a.Unfocus", "p.Unfocus", "a.Pause", "p.Pause"));
}

class Thrower : public Component {
 protected:
  void Update() override { throw std::runtime_error("broken wheel"); }
  // Throws an int, so a handler for std::exception alone would not catch it.
  void OnFocusChanged(bool) override { throw 7; }
};

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndOthersStillRun) {
  log::Capture capture;
  // Created ahead of the recorder, so its Update throws first and g.Update in the journal shows
  // that the pass went on.
  scene_->CreateObject("bad").AddComponent<Thrower>();
  scene_->CreateObject("good").AddComponent<Recorder>(journal_, "g");
  Take(journal_);
  engine_.RunFrame(kNoStepFrame);
  EXPECT_THAT(Take(journal_), ElementsAre("g.Start", "g.Update", "g.AfterUpdate"));
  // The message must name both the callback and the class with its namespaces; the text of the
  // exception is checked separately.
  EXPECT_TRUE(
      capture.Contains(log::Level::Error, "Update of engine::(anonymous namespace)::Thrower"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "broken wheel"));

  // Notices too, whatever is thrown.
  engine_.SetFocus(false);
  EXPECT_THAT(Take(journal_), ElementsAre("g.Unfocus"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "OnFocusChanged of"));
}

TEST_F(LifecycleTest, ShutdownDeliversDestroyCallbacksOfEveryObject) {
  scene_->CreateObject("a").AddComponent<Recorder>(journal_, "a");
  SceneObject& p = scene_->CreateObject("p");
  p.AddComponent<Recorder>(journal_, "p");
  scene_->Manager().MarkPersistent(p);
  Take(journal_);
  // Delivers the callbacks directly, without a frame; the objects of the loaded scene go before
  // the persistent one.
  engine_.Shutdown();
  EXPECT_THAT(Take(journal_),
              ElementsAre("a.OnDisable", "a.OnDestroy", "p.OnDisable", "p.OnDestroy"));
  engine_.RunFrame();  // a shut-down engine runs no more frames
  EXPECT_THAT(journal_, IsEmpty());
}

// A service is found again after other lookups, one per type, and none after shutdown, also
// when a service's destructor looked up another that goes after it.
TEST(EngineServices, LookupsFindTheOneServiceOfATypeUntilShutdown) {
  struct Counter {
    int value = 0;
  };
  struct Watcher {
    Watcher(Engine& e, Counter** out) : engine(&e), seen(out) {}
    // Runs while the engine is destroying its services, and passes the result out through a
    // pointer to a variable of the test, as the watcher itself is gone afterwards.
    ~Watcher() { *seen = engine->FindService<Counter>(); }
    Engine* engine;
    Counter** seen;
  };
  Engine engine;
  // FindService only looks and gives null for a type not made yet, whereas Service creates it on
  // first use and returns the same one from then on.
  EXPECT_EQ(engine.FindService<Counter>(), nullptr);
  Counter& counter = engine.Service<Counter>();
  Counter* seenByWatcher = nullptr;
  auto& watcher = engine.Service<Watcher>(engine, &seenByWatcher);
  // Lookups of the two types alternate, so an answer remembered for one must not be given for the
  // other. A total of 20 shows that each round reached the same counter.
  for (int i = 0; i < 20; ++i) {
    ++engine.Service<Counter>().value;
    EXPECT_EQ(engine.FindService<Watcher>(), &watcher);
  }
  EXPECT_EQ(counter.value, 20);
  engine.Shutdown();  // the watcher goes first and still finds the counter
  // Compares addresses only; the counter has been destroyed by now and must not be read.
  EXPECT_EQ(seenByWatcher, &counter);
  EXPECT_EQ(engine.FindService<Counter>(), nullptr);
  EXPECT_EQ(engine.FindService<Watcher>(), nullptr);
}

}  // namespace
}  // namespace engine
