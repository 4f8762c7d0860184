/*
 * Exercises the card terminal's pieces one at a time: the typed amount and fare, the timed camera
 * zoom, and the parsing of the configuration. The first two use a fixture with a real engine and
 * an empty scene, where a test adds the component, wires its fields, calls Initialize and then
 * acts on it. The configuration test needs only content resources and short texts.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/async/scheduler.h"
#include "engine/content/json_document.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween_manager.h"
#include "game/payment/card/terminal_camera_zoom.h"
#include "game/payment/card/terminal_config.h"
#include "game/payment/card/terminal_screen_view.h"

namespace {

using namespace game::payment::card;

class TerminalLogicTest : public ::testing::Test {
 protected:
  TerminalLogicTest() {
    engine::async::Scheduler::Attach(engine_);
    engine::tween::TweenManager::Attach(engine_);
    engine_.Scenes().RegisterScene("S", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("S");
  }
  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(TerminalLogicTest, ScreenViewWithoutScreensKeepsTheEntryRules) {
  // A display built with only its amount label: the rules hold and nothing else is needed.
  auto& object = scene_->CreateObject("display");
  auto& view = object.AddComponent<TerminalScreenView>();
  view.inputField = &object.AddComponent<engine::render::TextMesh>();
  view.Initialize();
  view.ButtonClick(1);  // before any fare: no digit can be typed
  EXPECT_EQ(view.CurrentString(), "");
  view.SetOrder(42);
  EXPECT_EQ(view.OrderString(), "42");
  view.ButtonClick(4);
  view.SetOrder(42);  // the typed digits are left for RestartScreen
  EXPECT_EQ(view.CurrentString(), "4");
  // The label shows zero while the typed string still holds the 4, so one cannot be read as a copy
  // of the other.
  EXPECT_EQ(view.inputField->text, "$0,00");
  // Values that are no key make no behaviour.
  const auto last = view.CurrentBehavior();
  for (int value : {-1, 13, 100}) view.ButtonClick(value);
  EXPECT_EQ(view.CurrentBehavior(), last);
  EXPECT_EQ(view.CurrentString(), "4");
  // Every press makes a fresh behaviour.
  view.ButtonClick(2);
  EXPECT_NE(view.CurrentBehavior(), last);
  EXPECT_TRUE(view.RestartScreen().IsCompletedSuccessfully());
  EXPECT_EQ(view.CurrentString(), "");
}

// Narrowing goes back to the 50 seen by Initialize, not to the 30 the camera had when the widening
// began.
TEST_F(TerminalLogicTest, NarrowZoomReturnsToTheFieldOfViewOfInitialisation) {
  auto& object = scene_->CreateObject("camera");
  auto& camera = object.AddComponent<engine::render::Camera>();
  camera.fieldOfView = 50.0f;
  auto& zoom = object.AddComponent<TerminalCameraControllerView>();
  zoom.camera = &camera;
  zoom.Initialize({1.0f, 70.0f, 0.2f, 1.0f});
  camera.fieldOfView = 30.0f;  // someone else moved it since
  auto wide = zoom.DoCameraFov(CameraFovAction::MakeWide);
  // The zoom spans several frames, still running after 6 and finished by 16, so callers have to
  // wait on the task.
  engine_.RunFrames(6);
  EXPECT_FALSE(wide.IsCompleted());
  engine_.RunFrames(10);
  ASSERT_TRUE(wide.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(camera.fieldOfView, 70.0f);
  auto narrow = zoom.DoCameraFov(CameraFovAction::MakeNarrow);
  engine_.RunFrames(16);
  ASSERT_TRUE(narrow.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(camera.fieldOfView, 50.0f);
  // A value outside the enum yields a finished task and leaves the camera alone, so whoever awaits
  // it is not left hanging.
  EXPECT_TRUE(zoom.DoCameraFov(static_cast<CameraFovAction>(7)).IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(camera.fieldOfView, 50.0f);
}

TEST(TerminalConfigTest, ShippedConfigLoadsAndBadFilesNameTheFileAndLine) {
  engine::Resources resources(NF_CONTENT_DIR);
  const auto shipped = LoadTerminalConfig(resources);
  EXPECT_GT(shipped->GetCurrentConfig().cameraWideFov, 0.0f);
  EXPECT_GT(shipped->connectingDuration, 0.0f);

  struct Bad {
    const char* text;
    // Compared as a prefix, so an entry can stop after the line number where the further wording
    // does not matter.
    const char* message;
  };
  const Bad cases[] = {
      {"{\n\"currentConfig\": {\"checkPrintingDuration\": 1, \"cameraWideFov\": 60,\n"
       "\"cameraDuration\": -1, \"cardSlideDuration\": 1}}",
       "t.json:3: \"cameraDuration\" must be a number from 0 to 60"},
      {"{\n\"currentConfig\": {\"checkPrintingDuration\": 1, \"cameraWideFov\": 0,\n"
       "\"cameraDuration\": 1, \"cardSlideDuration\": 1}}",
       "t.json:2: \"cameraWideFov\" must be a number from 1 to 179"},
      {"{\n\"currentConfig\": {}\n}", "t.json:2:"},
      {"{\n\"currentConfig\": {},\n\"speed\": 1\n}", "t.json:3:"},
      {"{\n\"currentConfig\": ", "t.json:2:"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.text);
    try {
      ParseTerminalConfig(bad.text, "t.json");
      ADD_FAILURE() << "accepted";
    } catch (const engine::content::ContentError& e) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      EXPECT_EQ(std::string(e.what()).rfind(bad.message, 0), 0u) << e.what();
    }
  }
  try {
    LoadTerminalConfig(resources, "Missing");
    ADD_FAILURE() << "loaded a missing file";
  } catch (const engine::content::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Missing.json"), std::string::npos) << e.what();
  }
}

}  // namespace
