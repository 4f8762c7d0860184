/*
 * Exercises the small helpers the game builds on: waiting for tweens, events and animation clips,
 * continuing after a task, and converting dates, ranges and screen positions. The waiting tests
 * start a task, advance the engine by hand in known steps, and check on which frame the task ends
 * and whether it succeeded, was cancelled or faulted. Several also count token registrations or
 * event handlers afterwards, because a finished wait must leave nothing attached. The conversions
 * are checked directly against worked values.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>

#include "engine/async/delay.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "game/app/extensions/date_time_extensions.h"
#include "game/app/extensions/engine_extensions.h"
#include "game/app/extensions/extended_tasks.h"
#include "game/app/extensions/mathf_extended.h"
#include "game/app/extensions/task_extensions.h"
#include "tests/game/app/app_fixture.h"

using namespace engine::async;
using game::app::DateTimeExtensions;
using game::app::EngineExtensions;
using game::app::ExtendedTasks;
using game::app::MathfExtended;
using game::app::TaskExtensions;
namespace tw = engine::tween;

namespace {
// Linear easing makes the value a direct measure of elapsed time: 0.3 after 0.3 s of a one-second
// run to 1. The tween reads and writes the caller's variable by reference, so that variable must
// outlive it.
tw::Tween FloatTween(float& value, float to, float duration) {
  return tw::To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, to,
                       duration)
      .SetEase(tw::Ease::Linear);
}
}  // namespace

TEST_F(AppTest, AwaitTweenCompletesOnCompletionOrAnyKillAndCancelsOnTheToken) {
  float value = 0.0f;
  // Completes normally, with the tween itself; the kill that follows adds nothing.
  tw::Tween plain = FloatTween(value, 1.0f, 0.5f);
  // Half a second in steps of 0.1: still pending after four frames, done on the fifth.
  Task<tw::Tween> done = TaskExtensions::AwaitTween(plain);
  engine_->RunFrames(4, 0.1f);
  EXPECT_FALSE(done.IsCompleted());
  engine_->RunFrame(0.1f);
  ASSERT_TRUE(done.IsCompletedSuccessfully());
  EXPECT_TRUE(done.Result() == plain);

  // Killed from elsewhere: a normal completion.
  tw::Tween other = FloatTween(value, 2.0f, 1.0f);
  Task<tw::Tween> killed = TaskExtensions::AwaitTween(other);
  engine_->RunFrame(0.1f);
  // The wait ends inside the Kill call; no further frame is needed.
  other.Kill();
  EXPECT_TRUE(killed.IsCompletedSuccessfully());

  // The token fires: cancelled, and the tween stops where it is.
  value = 0.0f;
  // Cancelled after three steps, the value stays at 0.3 even though ten more frames run. The count
  // of zero shows that the wait also took its registration off the token.
  CancellationSource source;
  tw::Sequence sequence = tw::MakeSequence();
  sequence.Append(FloatTween(value, 1.0f, 1.0f));
  Task<tw::Sequence> cancelled = TaskExtensions::AwaitTween(sequence, source.Token());
  engine_->RunFrames(3, 0.1f);
  source.Cancel();
  EXPECT_TRUE(cancelled.IsCanceled());
  EXPECT_FALSE(sequence.IsActive());
  engine_->RunFrames(10, 0.1f);
  EXPECT_NEAR(value, 0.3f, 1e-4f);
  EXPECT_EQ(source.Token().RegistrationCount(), 0u);

  // Already over: completes at once instead of hanging.
  EXPECT_TRUE(TaskExtensions::AwaitTween(plain).IsCompletedSuccessfully());
  // Waits on the root token leave no registration behind once done.
  EXPECT_EQ(game::app::CancellationSourceRoot::Token().RegistrationCount(), 0u);
}

TEST_F(AppTest, AwaitEventSeesTheFirstRaiseAfterTheCallOnly) {
  engine::Event<> event;
  event();  // before the call: not seen
  // The first raise after this line completes the task and removes the handler, so the second
  // raise finds no listener and the event is empty again.
  Task<bool> first = TaskExtensions::AwaitEvent(event);
  EXPECT_FALSE(first.IsCompleted());
  event();
  event();
  EXPECT_TRUE(first.Result());
  EXPECT_TRUE(event.Empty());

  CancellationSource source;
  Task<bool> cancelled = TaskExtensions::AwaitEvent(event, source.Token());
  // Cancelling must also unsubscribe from the event; a raise afterwards can no longer change the
  // outcome.
  source.Cancel();
  EXPECT_TRUE(cancelled.IsCanceled());
  EXPECT_TRUE(event.Empty());
  event();
  EXPECT_TRUE(cancelled.IsCanceled());
  EXPECT_EQ(game::app::CancellationSourceRoot::Token().RegistrationCount(), 0u);
}

TEST_F(AppTest, AnEventWaitWhoseEventDiesEndsCancelledInsteadOfHanging) {
  auto owner = std::make_unique<engine::Event<>>();
  Task<bool> wait = TaskExtensions::AwaitEvent(*owner);
  owner.reset();
  EXPECT_FALSE(wait.IsCompleted());  // not inside the owner's destructor
  // The destroyed event only leaves the wait to be ended later; this frame is where the
  // cancellation is carried out.
  engine_->RunFrame();
  EXPECT_TRUE(wait.IsCanceled());
  EXPECT_EQ(game::app::CancellationSourceRoot::Token().RegistrationCount(), 0u);
}

// The event outlives the scene and no token is passed to the wait, so the unloading itself has to
// end it. The root token must stay untouched, since cancelling it would reach beyond this one
// scene.
TEST_F(AppTest, UnloadingASceneEndsItsEventWaitsButNeverTheRootToken) {
  engine::Event<> persistent;
  Task<> flow;
  bool after = false;
  struct Starter : engine::Component {
    std::function<void()> start;
    // Runs in a later frame, not while the component is being added. That matters because the
    // function is assigned only after AddComponent returns, and calling an empty std::function
    // throws.
    void Start() override { start(); }
  };
  engine_->Scenes().RegisterScene("Level", [&](engine::Scene& s) {
    s.CreateObject("starter").AddComponent<Starter>().start = [&] {
      flow = [&]() -> Task<> {
        co_await TaskExtensions::AwaitEvent(persistent);
        after = true;
      }();
    };
  });
  engine_->Scenes().LoadScene("Level", engine::LoadSceneMode::Additive);
  engine_->RunFrame();
  ASSERT_TRUE(flow.Valid());
  engine_->Scenes().UnloadSceneAsync("Level");
  engine_->RunFrame();
  // Raised after the unload: the flow must already be cancelled, so the line after its wait does
  // not run.
  persistent();
  EXPECT_TRUE(flow.IsCanceled());
  EXPECT_FALSE(after);
  EXPECT_FALSE(game::app::CancellationSourceRoot::Token().IsCancellationRequested());
}

// The callback depends on the outcome of the source task, but the continuation task does not: it
// completes successfully in all three cases. A caller therefore cannot learn from the continuation
// that the source was cancelled or faulted.
TEST_F(AppTest, ContinueWithCurrentContextRunsOnlyAfterSuccessOnTheMainQueue) {
  struct Case {
    const char* name;
    int outcome;  // 0 success, 1 cancelled, 2 faulted
    bool called;
  };
  for (const Case& c :
       {Case{"success", 0, true}, Case{"cancelled", 1, false}, Case{"faulted", 2, false}}) {
    SCOPED_TRACE(c.name);
    CompletionSource<int> source;
    bool called = false;
    Task<> continuation =
        ExtendedTasks::ContinueWithCurrentContext(source.GetTask(), [&] { called = true; });
    if (c.outcome == 0) source.TrySetResult(1);
    if (c.outcome == 1) source.TrySetCanceled();
    if (c.outcome == 2) source.TrySetException(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_FALSE(called);  // posted, not run inline
    // The posted continuation is taken up here, which is also where a cancelled or faulted source
    // leads to the callback being skipped.
    engine_->RunFrame();
    EXPECT_EQ(called, c.called);
    EXPECT_TRUE(continuation.IsCompletedSuccessfully());
    (void)source.GetTask().Exception();
  }
}

TEST_F(AppTest, ContinueWithCurrentContextDoesNothingOnceShutDown) {
  bool called = false;
  Task<> continuation = ExtendedTasks::ContinueWithCurrentContext(Delay(0.5, TimeKind::Scaled),
                                                                  [&] { called = true; });
  // Shut down while the delay is still pending. The frames that follow must not bring the callback
  // to life.
  engine_->Shutdown();
  engine_->RunFrames(60);
  EXPECT_FALSE(called);
  EXPECT_FALSE(ExtendedTasks::IsApplicationPlaying());
}

TEST_F(AppTest, PlayAwaitableWaitsClipLengthTimesSpeedInRealTime) {
  engine::SceneObject& object = scene_->CreateObject("Passenger");
  auto controller = std::make_shared<engine::anim::Controller>();
  controller->AddClip("Idle", 2.0f).AddClip("Wave", 0.5f).AddState("Idle").AddState("Wave");
  // This state names a clip that was not added, which sets up the faulted case at the end.
  controller->AddState("Shrug", "NoSuchClip");
  auto& animator = object.AddComponent<engine::anim::Animator>();
  animator.SetController(controller);
  animator.SetSpeed(2.0f);
  engine_->GetClock().SetTimeScale(0.0f);  // a real-time timer runs anyway

  // The state changes at once, while the task waits for clip length times speed: 0.5 × 2 = 1.0 s.
  // Nine steps of 0.1 leave it pending and the tenth completes it, with the time scale at zero
  // throughout.
  Task<> wave = EngineExtensions::PlayAwaitable(animator, "Wave");
  EXPECT_EQ(animator.CurrentState(), "Wave");
  engine_->RunFrames(9, 0.1f);  // 0.9 s
  EXPECT_FALSE(wave.IsCompleted());
  engine_->RunFrame(0.1f);  // 1000 ms: 0.5 s x speed 2
  EXPECT_TRUE(wave.IsCompletedSuccessfully());

  // The animator still enters the state; only the wait faults, because there is no clip length to
  // wait for.
  Task<> shrug = EngineExtensions::PlayAwaitable(animator, "Shrug");
  EXPECT_EQ(animator.CurrentState(), "Shrug");
  ASSERT_TRUE(shrug.IsFaulted());
  try {
    // Asking a faulted task for its result throws the stored exception, whose text names both the
    // state and the object.
    shrug.Result();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Not found clip : Shrug in animator : Passenger");
  }
}

TEST_F(AppTest, TransformHelpers) {
  engine::SceneObject& parent = scene_->CreateObject("Seat");
  parent.GetTransform().SetPosition({5, 1, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  engine::SceneObject& child = scene_->CreateObject("Passenger");
  child.GetTransform().SetPosition({9, 9, 9});
  child.GetTransform().SetLocalEulerAngles({0, 90, 0});
  // Resets the local values instead of keeping the world placement. The child gives up (9, 9, 9)
  // for the seat's own position, and its local scale is 1 although the seat is scaled by 2.
  EngineExtensions::SetParentWithResetPosition(child.GetTransform(), &parent.GetTransform());
  EXPECT_EQ(child.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(child.GetTransform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(child.GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_NEAR(child.GetTransform().Position().x, 5.0f, 1e-5f);
  EngineExtensions::SetActive(child.GetTransform(), false);
  EXPECT_FALSE(child.ActiveSelf());
}

// 25 hours lose a whole day and show as one hour, and a negative span shows without its sign. The
// fractions fix the rounding: 59.9996 s reaches the full minute, while 86399.4 s stays at 23:59:59
// and does not wrap to zero.
TEST(DateTimeExtensions, HhMmSsDropsWholeDays) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c :
       {Case{3661, "01:01:01"}, Case{25 * 3600, "01:00:00"}, Case{0, "00:00:00"},
        Case{59.9996, "00:01:00"}, Case{86399.4, "23:59:59"}, Case{-3661, "01:01:01"}}) {
    EXPECT_EQ(DateTimeExtensions::ToHhMmSs(c.seconds), c.text) << c.seconds;
  }
  EXPECT_THROW(DateTimeExtensions::ToHhMmSs(std::nan("")), std::invalid_argument);
}

// Minus 1.9 s gives -1, where rounding down would give -2. A hundred years of 365 days is
// 3,153,600,000 s, more than a signed 32-bit number can hold, so the result stops at the largest
// such value.
TEST(DateTimeExtensions, UnixTimeTruncatesTowardZero) {
  using namespace std::chrono;
  const auto epoch = DateTimeExtensions::DateTime{};
  EXPECT_EQ(DateTimeExtensions::ToUnixTime(epoch + milliseconds(1900)), 1);
  EXPECT_EQ(DateTimeExtensions::ToUnixTime(epoch - milliseconds(1900)), -1);
  EXPECT_EQ(DateTimeExtensions::ToUnixTime(DateTimeExtensions::FromUnixTime(1700000000)),
            1700000000);
  EXPECT_EQ(DateTimeExtensions::ToUnixTime(epoch + hours(24 * 365 * 100)),
            std::numeric_limits<std::int32_t>::max());
}

// Clamping is the default: 15 on 0..10 would map to 150 but is held at 100 unless the last
// argument is false. The output range may run backwards, so 2 on 0..4 lies halfway from 10 to -10,
// at 0.
TEST(MathfExtended, MapWithAndWithoutClamping) {
  EXPECT_EQ(MathfExtended::Map(5, 0, 10, 0, 100), 50.0f);
  EXPECT_EQ(MathfExtended::Map(15, 0, 10, 0, 100), 100.0f);
  EXPECT_EQ(MathfExtended::Map(15, 0, 10, 0, 100, false), 150.0f);
  EXPECT_EQ(MathfExtended::Map(-5, 0, 10, 0, 100), 0.0f);
  EXPECT_EQ(MathfExtended::Map(2, 0, 4, 10, -10), 0.0f);
}

TEST_F(AppTest, ToViewportDividesByTheScreenSize) {
  // The conversion takes only the point, so the screen size has to be set on the engine's input
  // first. Here 200 / 800 and 100 / 400 both give 0.25.
  engine::input::Input::Of(*engine_).SetScreenSize({800, 400});
  EXPECT_EQ(MathfExtended::ToViewport({200, 100}), glm::vec2(0.25f, 0.25f));
}

TEST_F(AppTest, FitIntoViewNegatesViewportPlusChild) {
  auto& root = scene_->CreateObject("Scroll");
  root.AddComponent<engine::ui::UiTransform>();
  auto& scroll = root.AddComponent<engine::ui::ScrollView>();
  auto& viewportObject = scene_->CreateObject("Viewport", &root.GetTransform());
  auto& viewport = viewportObject.AddComponent<engine::ui::UiTransform>();
  viewport.SetAnchoredPosition({10.0f, 20.0f});
  scroll.SetViewport(&viewport);
  auto& contentObject = scene_->CreateObject("Content", &viewportObject.GetTransform());
  auto& content = contentObject.AddComponent<engine::ui::UiTransform>();
  scroll.SetContent(&content);
  auto& itemObject = scene_->CreateObject("Item", &contentObject.GetTransform());
  auto& item = itemObject.AddComponent<engine::ui::UiTransform>();
  item.SetAnchoredPosition({5.0f, -30.0f});
  // The anchored positions add up to (10 + 5, 20 - 30) = (15, -10), and the result is that sum
  // with both signs turned.
  EXPECT_EQ(EngineExtensions::FitIntoView(scroll, item), glm::vec2(-15.0f, 10.0f));
}
