/*
 * Drives the card terminal from the outside: a scripted pointer presses the keys where the camera
 * projects them, and the checks read screen texts, key scales, haptic pulses, judgements and the
 * payment task. The fixture builds the terminal in its own scene; the scene callback fills the
 * camera and the terminal during loading, so the controller and the screen are fetched after that.
 * A typical test starts a fare, taps keys, then runs frames up to moments measured from the
 * confirm press. The input helpers run a frame themselves, so the effect of a key can be checked
 * right after the call.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/core/math.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"
#include "game/payment/card/terminal_keys.h"
#include "game/scenes/terminal/card_terminal.h"
#include "game/services/haptics/haptic_feedback.h"
#include "game/services/haptics/haptic_queue.h"

namespace {

using game::payment::ITerminalGameController;
using game::payment::card::TerminalButtonValues;
using game::payment::card::TerminalConfig;
using game::scenes::BuiltCardTerminal;
using Key = TerminalButtonValues;

// The terminal in a scene of its own, composed by its installer, filmed from the terminal
// camera's pose on a 1280 x 720 null renderer; keys are pressed by the scripted pointer on
// their projected screen positions.
class CardTerminalTest : public ::testing::Test {
 protected:
  // Services, haptics and the config are set up before LoadScene, because loading runs the scene
  // callback and composes the installer's bindings. The closing frame lets the new scene settle
  // before a test touches it.
  CardTerminalTest()
      : renderer_(engine::render::RenderSystem::Attach(
            engine_, std::make_unique<engine::render::NullBackend>(glm::ivec2(1280, 720)))) {
    engine::async::Scheduler::Attach(engine_);
    engine::tween::TweenManager::Attach(engine_);
    engine::input::ConnectWorldPointer(engine_);
    // The queue, the switch and the backend are reached through static calls and outlive a
    // fixture, so all three are set here to keep one test from depending on the one before it.
    game::haptics::HapticQueue::Reset();
    game::haptics::VibrationsWrapper::SetHapticActive(true);
    game::haptics::HapticFeedback::SetBackend(haptics_);
    auto& di = engine::di::DiSystem::Attach(engine_);
    di.ComposeProject({});

    config_->connectingDuration = 1.0f;
    // The builder and the installer are handed this same config object, so it is filled before the
    // scene loads. The timing checks below count on these values: a field of view of 60 reached in
    // a 0.25 s zoom, and a card slide of 0.5 s.
    config_->currentConfig = {0.5f, 60.0f, 0.25f, 0.5f};
    engine_.Scenes().RegisterScene("Terminal", [this](engine::Scene& scene) {
      const auto pose = game::scenes::CardTerminalCamera();
      auto& cameraObject = scene.CreateObject("Terminal Camera");
      cameraObject.GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
      camera_ = &cameraObject.AddComponent<engine::render::Camera>();
      camera_->fieldOfView = pose.fieldOfView;
      camera_->nearClipPlane = 0.05f;
      terminal_ = game::scenes::BuildCardTerminal(scene, *config_, camera_);
      scene.Extension<engine::di::SceneContext>().AddInstaller(
          game::scenes::MakeCardTerminalInstaller(config_));
    });
    engine::Scene* scene = engine_.Scenes().LoadScene("Terminal");
    controller_ = &scene->Extension<engine::di::SceneContext>()
                       .GetContainer()
                       ->Resolve<ITerminalGameController>();
    screen_ = terminal_.view->screenView;
    // Judgements are collected in order, true for a right amount, so a test can tell both the
    // verdict and how many times OK was judged.
    screen_->OnInputResult.Add([this](bool result) { results_.push_back(result); });
    engine_.RunFrame();
  }
  // Takes this test's recorder out of the static backend, so that it does not stay installed after
  // the fixture is gone.
  ~CardTerminalTest() override { game::haptics::HapticFeedback::SetBackend(nullptr); }

  // Hands back the running payment after one frame, so the start has taken effect. Starting again
  // while a payment still waits cancels the earlier task, which the fare table below relies on.
  engine::async::Task<> Start(int fare) {
    auto task = controller_->StartMiniGame(fare);
    engine_.RunFrame();
    return task;
  }
  // The enum value is the index into the built keys, so the two must keep the same order. The
  // aimed point is 0.014 along the key's own up axis and goes through the key's transform, so it
  // follows the terminal wherever it is placed.
  glm::vec2 OnScreen(Key key) const {
    const auto& t = terminal_.keys[static_cast<std::size_t>(key)]->GetTransform();
    return glm::vec2(camera_->WorldToScreenPoint(t.TransformPoint({0, 0.014f, 0})));
  }
  // A press shows as a squashed local y scale: the tests expect 1 for a key at rest and 0.5 for
  // one held down.
  float KeyHeight(Key key) const {
    return terminal_.keys[static_cast<std::size_t>(key)]->GetTransform().LocalScale().y;
  }
  // Leaves the pointer down, so the key is held until Release is called.
  void Press(Key key) {
    script_.Press(OnScreen(key));
    engine_.RunFrame();
  }
  void Release() {
    script_.Release();
    engine_.RunFrame();
  }
  // A press and a release, then a pause that keeps haptic pulses from queueing up.
  void Tap(Key key) {
    Press(key);
    Release();
    engine_.RunFrames(3);
  }
  // '7' becomes the enum value 7, so the digit keys must keep the values 0 to 9. Any character not
  // listed here confirms, so a typo in a key string would judge the amount early.
  static Key KeyOf(char c) {
    if (c >= '0' && c <= '9') return static_cast<Key>(c - '0');
    if (c == 'C') return Key::Discard;
    if (c == '<') return Key::Backspace;
    return Key::Confirm;
  }
  std::string Amount() const { return screen_->inputField->text; }
  std::string Result() const { return screen_->resultScreen->resultText->text; }
  std::string Connecting() const { return screen_->connectingScreen->connectingText->text; }
  static bool Shown(const engine::Component* c) { return c->Object().ActiveInHierarchy(); }
  static bool Shown(const engine::SceneObject* o) { return o->ActiveInHierarchy(); }
  // Counts every pulse since the fixture was built; tests compare it with an earlier reading.
  std::size_t Pulses() const { return haptics_->Entries().size(); }
  double Now() { return engine_.GetClock().UnscaledTimeAsDouble(); }
  // Runs frames until `seconds` after `from` (unscaled).
  void RunUntil(double from, double seconds) {
    while (Now() < from + seconds) engine_.RunFrame();
  }

  // Declared first because the renderer and the scripted input are initialized from it, and
  // members are initialized in declaration order.
  engine::Engine engine_;
  engine::render::RenderSystem& renderer_;
  engine::input::ScriptedInput script_{engine::input::Input::Of(engine_)};
  std::shared_ptr<game::haptics::HapticRecorder> haptics_ =
      std::make_shared<game::haptics::HapticRecorder>();
  std::shared_ptr<TerminalConfig> config_ = std::make_shared<TerminalConfig>();
  engine::render::Camera* camera_ = nullptr;
  BuiltCardTerminal terminal_;
  ITerminalGameController* controller_ = nullptr;
  game::payment::card::TerminalScreenView* screen_ = nullptr;
  std::vector<bool> results_;
};

TEST_F(CardTerminalTest, HiddenUntilStartThenShowsTheFareAndAnEmptyAmount) {
  EXPECT_FALSE(terminal_.root->ActiveSelf());
  controller_->PlaceMiniGame({3, 0.5f, -2}, engine::Euler(0, 90, 0));
  EXPECT_EQ(terminal_.root->GetTransform().Position(), glm::vec3(3, 0.5f, -2));
  // Placing it moves the keys with it; the rest of the tests film it at the origin.
  controller_->PlaceMiniGame({0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto task = Start(37);
  EXPECT_TRUE(terminal_.root->ActiveSelf());
  EXPECT_EQ(screen_->orderAmount->text, "$37");
  EXPECT_EQ(Amount(), "$0,00");
  EXPECT_TRUE(Shown(screen_->paymentScreen));
  EXPECT_FALSE(Shown(screen_->connectingScreen));
  EXPECT_FALSE(Shown(screen_->resultScreen));
  EXPECT_FALSE(Shown(terminal_.card));
  EXPECT_EQ(terminal_.receipt->GetTransform().LocalScale().z, 0.0f);
  EXPECT_FALSE(task.IsCompleted());
}

// Each fare typed key by key ('C' clears, '<' erases, 'K' confirms): the amount shown after
// each key, the judgement, and one light pulse per press, ignored digits and OK included.
TEST_F(CardTerminalTest, FaresTypedKeyByKey) {
  // `shown` needs one text for each character of `keys`, as both are read with the same index. The
  // final confirm is not part of `keys`; the test adds it.
  struct Case {
    int fare;
    std::string keys;
    std::vector<std::string> shown;
    bool right;
  };
  // An entry takes no more digits than the fare has: for 37 the third key of "371" changes
  // nothing, and the largest int takes ten digits and ignores the eleventh. A leading zero uses up
  // a place, so "015" fills the entry for 150. Erasing an empty entry leaves it empty, and an
  // empty entry is wrong even for a fare of 0, although it shows the same text as a typed 0.
  const std::vector<Case> cases = {
      {0, "0", {"$0,00"}, true},
      {0, "", {}, false},
      {7, "77", {"$7,00", "$7,00"}, true},
      {37, "371", {"$3,00", "$37,00", "$37,00"}, true},
      {5, "0", {"$0,00"}, false},
      {150, "015", {"$0,00", "$01,00", "$015,00"}, false},
      {150, "150", {"$1,00", "$15,00", "$150,00"}, true},
      {37, "<", {"$0,00"}, false},
      {37, "37<<<", {"$3,00", "$37,00", "$3,00", "$0,00", "$0,00"}, false},
      {37, "37C15", {"$3,00", "$37,00", "$0,00", "$1,00", "$15,00"}, false},
      {37, "3C37", {"$3,00", "$0,00", "$3,00", "$37,00"}, true},
      {2147483647,
       "21474836479",
       {"$2,00", "$21,00", "$214,00", "$2147,00", "$21474,00", "$214748,00", "$2147483,00",
        "$21474836,00", "$214748364,00", "$2147483647,00", "$2147483647,00"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fare " + std::to_string(c.fare) + " keys \"" + c.keys + "\"");
    auto task = Start(c.fare);
    // The cases share one fixture, so judgements left from the previous case are dropped, while
    // pulses are compared with a count taken here.
    results_.clear();
    const std::size_t pulses = Pulses();
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      Tap(KeyOf(c.keys[i]));
      EXPECT_EQ(Amount(), c.shown[i]) << "after key " << i;
    }
    Tap(Key::Confirm);
    ASSERT_EQ(results_, std::vector<bool>{c.right});
    // For "371" this means four more pulses: three digits, the ignored one among them, and OK.
    EXPECT_EQ(Pulses(), pulses + c.keys.size() + 1);
    // Play the flow out: a right amount completes the payment, a wrong one starts over.
    for (int frame = 0;
         frame < 60 * 10 && !(c.right ? task.IsCompleted() : Shown(screen_->paymentScreen));
         ++frame)
      engine_.RunFrame();
    // A wrong amount does not end the payment: the task stays open while the terminal asks again.
    EXPECT_EQ(task.IsCompleted(), c.right);
    if (!c.right) {
      controller_->StartMiniGame(0).Forget();  // ends the unfinished wait
      engine_.RunFrame();
      EXPECT_TRUE(task.IsCanceled());
    }
  }
}

TEST_F(CardTerminalTest, WrongAmountSaysSoAndReturnsToAnEmptyEntryAfterItsTimings) {
  auto task = Start(37);
  Tap(Key::Three);
  Tap(Key::Six);
  Press(Key::Confirm);
  // OK is judged when pressed, not when let go, so the clock is read between the two. The flow is
  // then 1 s of connecting, 1 s of each message and the entry again at 3 s; the checks stand about
  // 0.1 s to either side of those changes.
  const double confirmed = Now();
  Release();
  EXPECT_FALSE(Shown(screen_->paymentScreen));
  EXPECT_TRUE(Shown(screen_->connectingScreen));
  // One dot more every 250 ms, three dots start over; the connecting screen lasts 1 s.
  RunUntil(confirmed, 0.1);
  EXPECT_EQ(Connecting(), "Connecting.");
  RunUntil(confirmed, 0.35);
  EXPECT_EQ(Connecting(), "Connecting..");
  RunUntil(confirmed, 0.6);
  EXPECT_EQ(Connecting(), "Connecting...");
  RunUntil(confirmed, 0.85);
  EXPECT_EQ(Connecting(), "Connecting.");
  EXPECT_FALSE(Shown(screen_->resultScreen));
  RunUntil(confirmed, 1.1);
  EXPECT_FALSE(Shown(screen_->connectingScreen));
  EXPECT_TRUE(Shown(screen_->resultScreen));
  EXPECT_EQ(Result(), "WRONG AMOUNT!");
  RunUntil(confirmed, 1.9);
  EXPECT_EQ(Result(), "WRONG AMOUNT!");
  RunUntil(confirmed, 2.1);
  EXPECT_EQ(Result(), "TRY AGAIN!");
  RunUntil(confirmed, 2.9);
  EXPECT_FALSE(Shown(screen_->paymentScreen));
  RunUntil(confirmed, 3.1);
  EXPECT_TRUE(Shown(screen_->paymentScreen));
  EXPECT_FALSE(Shown(screen_->resultScreen));
  EXPECT_EQ(Amount(), "$0,00");
  EXPECT_EQ(screen_->orderAmount->text, "$37");
  EXPECT_FALSE(task.IsCompleted());
  // The keys work again, with the same fare.
  Tap(Key::Three);
  Tap(Key::Seven);
  EXPECT_EQ(Amount(), "$37,00");
  Tap(Key::Confirm);
  EXPECT_EQ(results_, (std::vector<bool>{false, true}));
}

TEST_F(CardTerminalTest, RightAmountSlidesTheCardPrintsTheReceiptAndCompletes) {
  const float narrow = camera_->fieldOfView;
  auto task = Start(37);
  Tap(Key::Three);
  Tap(Key::Seven);
  Press(Key::Confirm);
  // From here the steps add up: connecting to 1 s, the message to 2 s, zoom in to 2.25 s, card
  // slide to 2.75 s, zoom back to 3 s. Each check waits slightly past the end of its step to allow
  // for whole frames.
  const double confirmed = Now();
  Release();
  RunUntil(confirmed, 1.1);
  EXPECT_EQ(Result(), "CONNECTED!");
  RunUntil(confirmed, 2.05);
  EXPECT_EQ(Result(), "SLIDE THE CARD!");
  // The zoom (0.25 s), then the card shown and sliding (0.5 s), then the zoom back.
  RunUntil(confirmed, 2.3);
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
  EXPECT_TRUE(Shown(terminal_.card));
  const glm::vec3 end = terminal_.root->GetTransform().Find("Card End")->Position();
  RunUntil(confirmed, 2.8);
  EXPECT_LT(glm::length(terminal_.card->GetTransform().Position() - end), 1e-4f);
  RunUntil(confirmed, 3.1);
  EXPECT_FLOAT_EQ(camera_->fieldOfView, narrow);
  EXPECT_EQ(Result(), "ACCEPTED");
  RunUntil(confirmed, 4.1);
  EXPECT_EQ(Result(), "PRINTING");
  EXPECT_GT(terminal_.receipt->GetTransform().LocalScale().z, 0.0f);
  EXPECT_FALSE(task.IsCompleted());
  while (!task.IsCompleted() && Now() < confirmed + 6) engine_.RunFrame();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(Result(), "FINISHED");
  // The terminal is hidden at the end, yet its text and the receipt's scale can still be read.
  EXPECT_FALSE(terminal_.root->ActiveSelf());
  EXPECT_FLOAT_EQ(terminal_.receipt->GetTransform().LocalScale().z, 1.0f);
  // Keys stay off after a payment; the next start resets the card and the receipt.
  auto next = Start(12);
  EXPECT_FALSE(Shown(terminal_.card));
  EXPECT_EQ(terminal_.receipt->GetTransform().LocalScale().z, 0.0f);
  EXPECT_TRUE(Shown(screen_->paymentScreen));
  EXPECT_EQ(screen_->orderAmount->text, "$12");
  Tap(Key::One);
  EXPECT_EQ(Amount(), "$1,00");
}

TEST_F(CardTerminalTest, PressesDuringAFlowAreIgnoredButKeysStillSpringBack) {
  auto task = Start(37);
  Tap(Key::Three);
  // OK sinks while held: its press disabled the keys, yet it comes back up when let go.
  Press(Key::Confirm);
  const double confirmed = Now();
  engine_.RunFrames(10);
  EXPECT_FLOAT_EQ(KeyHeight(Key::Confirm), 0.5f);
  // Taken after OK went down, so its own pulse is already in the count and any further pulse is an
  // error.
  const std::size_t pulses = Pulses();
  Release();
  engine_.RunFrames(10);
  EXPECT_FLOAT_EQ(KeyHeight(Key::Confirm), 1.0f);
  // During the connecting and result screens: no digit, no pulse, no second judgement.
  for (double at : {0.3, 1.5, 2.5}) {
    SCOPED_TRACE(at);
    RunUntil(confirmed, at);
    Press(Key::Seven);
    engine_.RunFrames(10);
    // A disabled key does not sink at all, unlike OK above, which was still enabled when its press
    // began.
    EXPECT_FLOAT_EQ(KeyHeight(Key::Seven), 1.0f);
    Release();
    Tap(Key::Confirm);
    engine_.RunFrames(5);
    EXPECT_FLOAT_EQ(KeyHeight(Key::Confirm), 1.0f);
    EXPECT_FLOAT_EQ(KeyHeight(Key::Seven), 1.0f);
  }
  // The refused digits left no trace, and the entry is kept through the messages. It is cleared on
  // the way back to the payment screen, which is why the 4 typed later shows as "$4,00" and not
  // "$34,00".
  EXPECT_EQ(screen_->CurrentString(), "3");
  EXPECT_EQ(Pulses(), pulses);
  EXPECT_EQ(results_, std::vector<bool>{false});
  // A key pressed and let go at once sinks and comes back.
  while (!Shown(screen_->paymentScreen)) engine_.RunFrame();
  Press(Key::Four);
  Release();
  engine_.RunFrames(12);
  EXPECT_FLOAT_EQ(KeyHeight(Key::Four), 1.0f);
  EXPECT_EQ(Amount(), "$4,00");
  EXPECT_FALSE(task.IsCompleted());
}

// The fare is raised to 0 before it is shown and judged, so a single typed 0 pays it.
TEST_F(CardTerminalTest, ANegativeFareIsAskedAsZero) {
  auto task = Start(-5);
  EXPECT_EQ(screen_->orderAmount->text, "$0");
  Tap(Key::Zero);
  Tap(Key::Confirm);
  EXPECT_EQ(results_, std::vector<bool>{true});
}

}  // namespace
