/*
 * Passes hand-made SDL events to the adapter and checks what the engine's input state reports
 * after BeginFrame. No window or SDL event loop is involved: the window metrics are set directly,
 * and each test decides when a frame starts. Covered are the conversion of coordinates, mouse
 * events that stem from touches, key repeats, focus loss and the key mapping.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace engine::input {
namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike mouse positions, which
// are in window points.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.fingerId = id;
  return e;
}

TEST(SdlInput, ConvertsWindowPointsToScreenPixelsWithYUp) {
  Input input;
  SdlInput sdl(input);
  // A high-density window: 640 × 360 points, 1280 × 720 pixels.
  sdl.SetWindowMetrics({640, 360}, {1280, 720});
  EXPECT_EQ(input.ScreenSize(), glm::ivec2(1280, 720));

  EXPECT_TRUE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)));
  input.BeginFrame();
  EXPECT_TRUE(input.PointerDown());
  // Points are doubled to pixels, so (10, 20) becomes (20, 40). SDL counts y from the top, hence
  // 720 - 40 = 680 from the bottom.
  EXPECT_EQ(input.PointerPosition(), glm::vec2(20, 720 - 40));

  // Mouse events that SDL makes up from touches are not a second finger.
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 20));
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));
  sdl.HandleEvent(Finger(SDL_FINGERDOWN, 0.25f, 0.25f, 99));
  input.BeginFrame();
  // The two are the mouse, now ending, and the real finger; the press marked SDL_TOUCH_MOUSEID
  // adds no third.
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  // 0.25 * 1280 = 320 across, and 0.25 * 720 = 180 from the top, which is 540 from the bottom.
  EXPECT_EQ(input.GetTouch(1).position, glm::vec2(320, 540));
  EXPECT_FALSE(input.GetTouch(1).fromMouse);
}

TEST(SdlInput, KeysRepeatsAndFocusLoss) {
  Input input;
  SdlInput sdl(input);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  sdl.HandleEvent(key);
  // The same event again, marked as a repeat; it must not disturb the first press in this frame.
  key.key.repeat = 1;
  sdl.HandleEvent(key);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.PointerHeld());

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(sdl.HandleEvent(focus));
  input.BeginFrame();
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.GetKey(Key::Space));

  EXPECT_EQ(KeyFromSdl(SDLK_q), Key::Q);
  EXPECT_EQ(KeyFromSdl(SDLK_7), Key::Digit7);
  EXPECT_EQ(KeyFromSdl(SDLK_KP_ENTER), Key::KeypadEnter);
  // A key without a counterpart in the engine maps to Unknown.
  EXPECT_EQ(KeyFromSdl(SDLK_CAPSLOCK), Key::Unknown);
}

}  // namespace
}  // namespace engine::input
