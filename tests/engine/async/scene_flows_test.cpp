/*
 * Checks what becomes of a waiting coroutine when its scene is unloaded, and of an object
 * destroyed by a coroutine that has just resumed. The fixture's scene holds one Waiter, which
 * starts the wait chosen by the test and notes in a shared journal how it ended. A test must set
 * wait_ before loading the scene, because the scene's builder copies it into the component.
 * UnloadMidWait then loads, unloads during the wait and plays on long enough to expose a late
 * resume.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/delay.h"
#include "engine/async/scheduler.h"
#include "engine/core/event.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

using namespace engine::async;

namespace {

engine::EngineOptions TestOptions() {
  engine::EngineOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "nightfare-scene-flow-tests";
  return o;
}

struct Journal {
  std::vector<std::string> lines;
  // Set from a component's destructor. It is kept outside the component so that tests can read it
  // after the component is gone.
  bool componentFreed = false;
};

// Starts `wait` in Start and writes into its own member after it, as game flows do.
class Waiter : public engine::Component {
 public:
  Waiter(Journal& journal, std::function<Task<>()> wait)
      : journal_(&journal), wait_(std::move(wait)) {}
  ~Waiter() override { journal_->componentFreed = true; }

  Task<> flow;
  int steps = 0;

 protected:
  // Run goes on until its first real wait and then hands back its task, so the flow is already
  // under way when Start returns.
  void Start() override { flow = Run(); }

 private:
  Task<> Run() {
    try {
      co_await wait_();
      ++steps;  // reads this component: must never run on a freed one
      journal_->lines.push_back("resumed");
      co_await Delay(1.0, TimeKind::Scaled);  // a wait made after the first resume
      ++steps;
      journal_->lines.push_back("resumed twice");
    } catch (const OperationCanceled&) {
      journal_->lines.push_back(journal_->componentFreed ? "cancelled after free"
                                                         : "cancelled while alive");
      // Rethrowing is what makes the task end as cancelled; swallowing the exception here would
      // let it finish as a success.
      throw;
    }
  }

  Journal* journal_;
  std::function<Task<>()> wait_;
};

class FreedMark : public engine::Component {
 public:
  explicit FreedMark(Journal& journal) : journal_(&journal) {}
  ~FreedMark() override { journal_->componentFreed = true; }

 private:
  Journal* journal_;
};

class SceneFlowsTest : public ::testing::Test {
 protected:
  SceneFlowsTest() {
    Scheduler::Attach(engine_);
    engine::tween::TweenManager::Attach(engine_);
    engine_.Scenes().RegisterScene("Level", [this](engine::Scene& s) {
      // This pointer is good only while the scene is loaded, so whatever a test needs from the
      // component must be taken before the unload.
      waiter_ = &s.CreateObject("waiter").AddComponent<Waiter>(journal_, wait_);
    });
  }
  // Loads the scene, lets its flow start, unloads it mid-wait and plays on.
  void UnloadMidWait() {
    engine_.Scenes().LoadScene("Level", engine::LoadSceneMode::Additive);
    engine_.RunFrames(3);
    // The copied task refers to the same flow, so its outcome can still be asked for once the
    // component has been freed.
    flow_ = waiter_->flow;
    ASSERT_FALSE(flow_.IsCompleted());
    engine_.Scenes().UnloadSceneAsync("Level");
    engine_.RunFrames(2);
    ASSERT_TRUE(journal_.componentFreed);
    // Three seconds outlast the two-second waits used with this helper, so a flow wrongly left
    // waiting would resume here and add "resumed" to the journal.
    engine_.RunFor(3.0f);
  }

  engine::Engine engine_{TestOptions()};
  Journal journal_;
  std::function<Task<>()> wait_;
  Waiter* waiter_ = nullptr;
  Task<> flow_;
};

TEST_F(SceneFlowsTest, AFlowOfAnUnloadedSceneEndsCancelledWhileItsObjectsLive) {
  engine::Event<> persistentEvent;  // raised by something that outlives the scene
  CompletionSource<> eventWait;
  // The handler refers to the variable, not to one particular source, so it completes whichever
  // source the current case has put there.
  persistentEvent.Add([&] { eventWait.TrySetResult(); });
  CompletionSource<> tweenWait;
  float value = 0.0f;

  struct Case {
    const char* what;
    std::function<Task<>()> wait;
    std::function<void()> afterUnload;
  };
  const Case cases[] = {
      {"delay", [] { return Delay(2.0, TimeKind::Scaled); }, [] {}},
      {"tween",
       [&] {
         engine::tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 2.0f)
             .OnComplete([&] { tweenWait.TrySetResult(); });
         return tweenWait.GetTask();
       },
       [] {}},
      {"event wait", [&] { return eventWait.GetTask(); }, [&] { persistentEvent(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a clean start: componentFreed left true by the case before would satisfy the
    // helper's check too early and make the journal say "cancelled after free". The two sources
    // are replaced so that no wait begins already completed.
    journal_ = {};
    eventWait = {};
    tweenWait = {};
    wait_ = c.wait;
    UnloadMidWait();
    // For the event case this completes the awaited source after the unload. The flow has already
    // been cancelled, so it must not resume or add a second line.
    c.afterUnload();
    engine_.RunFrames(2);
    EXPECT_TRUE(flow_.IsCanceled());
    EXPECT_EQ(journal_.lines, std::vector<std::string>{"cancelled while alive"});
  }
  // Cancelling must also take the delay's timer out of the scheduler, not just end the flow that
  // waited on it.
  EXPECT_EQ(Scheduler::Current().PendingTimerCount(), 0u);
}

TEST_F(SceneFlowsTest, WaitsMadeAfterAResumeStillBelongToTheScene) {
  wait_ = [] { return Delay(0.5, TimeKind::Scaled); };
  engine_.Scenes().LoadScene("Level", engine::LoadSceneMode::Additive);
  engine_.RunFor(0.6f);  // the first wait is over; the flow now waits on its second delay
  ASSERT_EQ(journal_.lines, std::vector<std::string>{"resumed"});
  flow_ = waiter_->flow;
  engine_.Scenes().UnloadSceneAsync("Level");
  engine_.RunFrames(2);
  // The second delay would have ended about 1.5 seconds after the load. Running well past that
  // shows that it was cancelled and not merely still waiting.
  engine_.RunFor(2.0f);
  EXPECT_TRUE(flow_.IsCanceled());
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"resumed", "cancelled while alive"}));
  EXPECT_EQ(Scheduler::Current().PendingTimerCount(), 0u);
}

TEST_F(SceneFlowsTest, FlowsOfOtherScenesAndOfNoSceneGoOn) {
  wait_ = [] { return Delay(2.0, TimeKind::Scaled); };
  bool outside = false;
  // A coroutine made from a lambda reads its captures through the lambda object, so the lambda is
  // kept in a named variable that outlives the flow.
  auto free = [&]() -> Task<> {
    co_await Delay(2.0, TimeKind::Scaled);
    outside = true;
  };
  // Started from the test body and not from a component, so it belongs to no unloaded scene. The
  // helper's three seconds give its two-second delay time to finish.
  Task<> freeFlow = free();
  UnloadMidWait();
  EXPECT_TRUE(outside);
  EXPECT_TRUE(freeFlow.IsCompletedSuccessfully());
  EXPECT_FALSE(SceneFlows::Of(engine_.Scenes().PersistentScene()).Cancelled());
}

TEST(SceneFlows, ACancelledDelayLeavesTheTimerListAtOnce) {
  engine::Engine engine(TestOptions());
  Scheduler& scheduler = Scheduler::Attach(engine);
  CancellationSource source;
  // A minute long, so only the cancel can end it. No frame is run in this test: both waits must be
  // gone by the time Cancel returns.
  Task<> delay = Delay(60.0, TimeKind::Scaled, source.Token());
  Task<> yield = NextFrame(source.Token());
  ASSERT_EQ(scheduler.PendingTimerCount(), 1u);
  ASSERT_EQ(scheduler.PendingYieldCount(), 1u);
  source.Cancel();
  EXPECT_TRUE(delay.IsCanceled());
  EXPECT_TRUE(yield.IsCanceled());
  EXPECT_EQ(scheduler.PendingTimerCount(), 0u);
  EXPECT_EQ(scheduler.PendingYieldCount(), 0u);
}

TEST(SceneFlows, AnObjectDestroyedAtOnceByAResumedFlowLivesUntilTheFrameEnds) {
  engine::Engine engine(TestOptions());
  Scheduler::Attach(engine);
  engine.Scenes().RegisterScene("Level", [](engine::Scene&) {});
  engine::Scene* scene = engine.Scenes().LoadScene("Level");
  Journal journal;
  engine::SceneObject& object = scene->CreateObject("thing");
  object.AddComponent<FreedMark>(journal);
  bool destroyed = false;
  auto destroyLater = [&]() -> Task<> {
    co_await NextFrame();
    engine.Scenes().DestroyImmediate(object);
    destroyed = true;
  };
  Task<> flow = destroyLater();
  // Starts true so that the test fails if the hook never sees the destruction. The first late tick
  // after it records whether the component was already freed; once that gives false the value
  // stays false, so the freeing at the end of the frame cannot change it.
  bool freedInFrame = true;
  engine.AddHook(engine::FrameStage::LateTick, [&] {
    if (destroyed && freedInFrame) freedInFrame = journal.componentFreed;
  });
  engine.RunFrames(3);
  EXPECT_TRUE(flow.IsCompletedSuccessfully());
  EXPECT_FALSE(freedInFrame);
  EXPECT_TRUE(journal.componentFreed);
}

}  // namespace
