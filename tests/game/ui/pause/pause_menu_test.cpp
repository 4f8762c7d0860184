/*
 * Runs the pause menu in a small engine with scripted keys and checks pausing, resuming, loss of
 * focus, quitting and the fullscreen switch. The fixture creates the menu through a scene builder;
 * the tests act on it by key, by focus or by direct call, then read the menu's state and the
 * engine clock.
 */
#include "game/ui/pause/pause_menu.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace game::ui {
namespace {

using engine::input::Key;

struct Fixture {
  engine::Engine engine;
  engine::input::ScriptedInput input{engine::input::Input::Of(engine)};
  PauseMenu* menu = nullptr;
  Fixture() {
    // The builder fills in menu, so the scene has to load before a test touches that pointer.
    engine.Scenes().RegisterScene("Ui", [this](engine::Scene& scene) {
      menu = &BuildPauseMenu(scene, {1080, 1920}, 0.5f);
    });
    engine.Scenes().LoadScene("Ui");
    engine.RunFrame();
  }
  // Press and release fall in separate frames, so a second call counts as a new press.
  void Escape() {
    input.KeyDown(Key::Escape);
    engine.RunFrame();
    input.KeyUp(Key::Escape);
    engine.RunFrame();
  }
  bool PanelShown() const { return menu->panel.Get() && menu->panel->ActiveInHierarchy(); }
};

TEST(PauseMenu, EscapePausesAndResumesTheTimeScaleThatWasInForce) {
  Fixture f;
  EXPECT_FALSE(f.PanelShown());
  f.engine.GetClock().SetTimeScale(0.5f);
  f.Escape();
  EXPECT_TRUE(f.menu->Paused());
  EXPECT_TRUE(f.PanelShown());
  EXPECT_EQ(f.engine.GetClock().TimeScale(), 0.0f);
  const float before = f.engine.GetClock().Time();
  f.engine.RunFrames(30);
  EXPECT_EQ(f.engine.GetClock().Time(), before) << "time stands still";
  f.Escape();
  EXPECT_FALSE(f.menu->Paused());
  EXPECT_FALSE(f.PanelShown());
  EXPECT_EQ(f.engine.GetClock().TimeScale(), 0.5f);
}

TEST(PauseMenu, LosingFocusPausesAndQuitEndsTheRun) {
  Fixture f;
  f.engine.SetFocus(false);
  f.engine.RunFrame();
  EXPECT_TRUE(f.menu->Paused());
  f.engine.SetFocus(true);
  f.engine.RunFrame();
  EXPECT_TRUE(f.menu->Paused()) << "the player resumes, not the focus";
  f.menu->Quit();
  EXPECT_TRUE(f.engine.QuitRequested());
  // Quitting while paused leaves the scale at 1, not at the 0 of a pause.
  EXPECT_EQ(f.engine.GetClock().TimeScale(), 1.0f);
}

TEST(PauseMenu, FullscreenGoesThroughTheDisplayControlWhenThereIsOne) {
  Fixture f;
  f.menu->ToggleFullscreen();  // no window: nothing happens
  bool full = false;
  auto& display = f.engine.Service<DisplayControl>();
  display.fullscreen = [&] { return full; };
  display.setFullscreen = [&](bool on) { full = on; };
  // The switch reads the current state and sets its opposite: false to true here, back to false on
  // the next call.
  f.menu->ToggleFullscreen();
  EXPECT_TRUE(full);
  f.menu->ToggleFullscreen();
  EXPECT_FALSE(full);
}

}  // namespace
}  // namespace game::ui
