/*
 * Feeds hand-made SDL events to ApplyWindowEvent without opening a window, and checks what reaches
 * the engine. Focus and visibility events become engine notices, a quit event becomes a quit
 * request, and the return value reports the fullscreen key. The window state is passed along from
 * event to event, which is how repeated events can be told from real changes.
 */
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/window/window.h"

namespace engine {
namespace {

SDL_Event WindowEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  return e;
}

SDL_Event Key(SDL_Keycode key, Uint16 mod, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// Records the notices in the order they are raised. The handlers capture this, so the object has
// to stay where it was built.
struct Notices {
  Engine engine;
  std::vector<bool> focus, pause;
  WindowState state;
  Notices() {
    engine.onFocusChanged.Add([this](bool f) { focus.push_back(f); });
    engine.onPauseChanged.Add([this](bool p) { pause.push_back(p); });
  }
  void Apply(std::initializer_list<SDL_Event> events) {
    for (const auto& e : events) ApplyWindowEvent(e, engine, state);
  }
};

TEST(WindowEvents, FocusAndMinimiseBecomeEngineNoticesOncePerChange) {
  Notices n;
  // Two losses of focus count as one. Minimised and hidden together make one pause, and restored
  // and shown together make one resume.
  n.Apply({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
           WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_HIDDEN),
           WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_SHOWN),
           WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_EQ(n.focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(n.pause, (std::vector<bool>{true, false}));
}

TEST(WindowEvents, NoticesOnlyForRealChanges) {
  // Gaining focus that was never lost, or showing a window that was never hidden, tells
  // nothing.
  Notices n;
  n.Apply({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_SHOWN),
           WindowEvent(SDL_WINDOWEVENT_RESTORED)});
  EXPECT_TRUE(n.focus.empty());
  EXPECT_TRUE(n.pause.empty());
}

TEST(WindowEvents, ClosingAsksTheEngineToQuit) {
  Notices n;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(n.engine.QuitRequested());
  // The quit event only raises a request that can be read from the engine; the test does not shut
  // anything down.
  ApplyWindowEvent(quit, n.engine, n.state);
  EXPECT_TRUE(n.engine.QuitRequested());
}

// No window is passed in, so the function can only answer that the key was pressed; switching the
// mode is left to the caller.
TEST(WindowEvents, AltEnterTogglesFullscreen) {
  struct Case {
    SDL_Event event;
    bool toggles;
  };
  const Case cases[] = {
      {Key(SDLK_RETURN, KMOD_LALT), true},
      {Key(SDLK_RETURN, KMOD_RALT), true},
      {Key(SDLK_RETURN, KMOD_NONE), false},
      {Key(SDLK_RETURN, KMOD_LALT, 1), false},  // held key repeating
      {Key(SDLK_SPACE, KMOD_LALT), false},
  };
  for (const auto& c : cases) {
    // Fresh state for each case, so an earlier key press cannot influence the next answer.
    Notices n;
    EXPECT_EQ(ApplyWindowEvent(c.event, n.engine, n.state), c.toggles)
        << c.event.key.keysym.sym << " " << c.event.key.keysym.mod;
  }
}

}  // namespace
}  // namespace engine
