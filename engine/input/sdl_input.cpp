/*
 * Translates SDL events into calls on Input. Mouse positions go through FromWindow and finger
 * positions are scaled directly, but both take the window's size from MetricsFor, so they end in
 * the same y-up pixel space. Sizes given to SetWindowMetrics replace what SDL reports from then
 * on.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <glm/common.hpp>

namespace engine::input {

Key KeyFromSdl(int keycode) {
  // SDL's letter codes are consecutive, so an offset is enough: SDLK_c is 2 past SDLK_a and
  // becomes Key::A + 2. This needs the letters in Key to stay consecutive and in order; the digits
  // and F1 to F12 below need the same.
  if (keycode >= SDLK_a && keycode <= SDLK_z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
  }
  if (keycode >= SDLK_0 && keycode <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (keycode - SDLK_0));
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
  }
  switch (keycode) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Enter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_KP_0:
      return Key::Keypad0;
    case SDLK_KP_1:
      return Key::Keypad1;
    case SDLK_KP_2:
      return Key::Keypad2;
    case SDLK_KP_3:
      return Key::Keypad3;
    case SDLK_KP_4:
      return Key::Keypad4;
    case SDLK_KP_5:
      return Key::Keypad5;
    case SDLK_KP_6:
      return Key::Keypad6;
    case SDLK_KP_7:
      return Key::Keypad7;
    case SDLK_KP_8:
      return Key::Keypad8;
    case SDLK_KP_9:
      return Key::Keypad9;
    case SDLK_KP_ENTER:
      return Key::KeypadEnter;
    default:
      return Key::Unknown;
  }
}

void SdlInput::SetWindowMetrics(glm::ivec2 points, glm::ivec2 pixels) {
  // Sizes are raised to at least 1, because FromWindow divides by the points.
  fixed_ = Metrics{glm::max(points, glm::ivec2(1)), glm::max(pixels, glm::ivec2(1))};
  input_->SetScreenSize(fixed_->pixels);
}

SdlInput::Metrics SdlInput::MetricsFor(unsigned windowId) const {
  if (fixed_) return *fixed_;
  Metrics m;
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (window == nullptr) {
    // With no such window, points and pixels are taken as equal, so the scale is 1 and only y is
    // flipped.
    m.points = m.pixels = input_->ScreenSize();
    return m;
  }
  SDL_GetWindowSize(window, &m.points.x, &m.points.y);
  SDL_GL_GetDrawableSize(window, &m.pixels.x, &m.pixels.y);
  // Without a usable drawable size, one point counts as one pixel.
  if (m.pixels.x <= 0 || m.pixels.y <= 0) m.pixels = m.points;
  m.points = glm::max(m.points, glm::ivec2(1));
  m.pixels = glm::max(m.pixels, glm::ivec2(1));
  return m;
}

glm::vec2 SdlInput::FromWindow(unsigned windowId, int x, int y) const {
  const Metrics m = MetricsFor(windowId);
  // For a window of 800x600 points with 1600x1200 pixels the scale is 2, so the point (100, 50)
  // becomes (200, 1200 - 100) = (200, 1100).
  const glm::vec2 scale = glm::vec2(m.pixels) / glm::vec2(m.points);
  return {static_cast<float>(x) * scale.x,
          static_cast<float>(m.pixels.y) - static_cast<float>(y) * scale.y};
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // The finger events already report this touch; passing on the mouse copy would make one
      // finger land twice. It still counts as handled.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      input_->MouseMove(FromWindow(e.motion.windowID, e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      input_->MouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                          FromWindow(e.button.windowID, e.button.x, e.button.y));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // SDL sends further key-down events while a key is held. Dropping them leaves one press for
      // each release.
      if (e.key.repeat != 0) return true;
      input_->KeyEvent(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_TEXTINPUT:
      input_->TextEvent(e.text.text);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates are 0..1 over the window, y down.
      const Metrics m = MetricsFor(e.tfinger.windowID);
      // Fractions of the window need no point scale: (0.25, 0.25) in 1600x1200 pixels becomes
      // (400, 900).
      const glm::vec2 p{e.tfinger.x * static_cast<float>(m.pixels.x),
                        (1.0f - e.tfinger.y) * static_cast<float>(m.pixels.y)};
      const auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) input_->TouchDown(finger, p);
      if (e.type == SDL_FINGERMOTION) input_->TouchMove(finger, p);
      if (e.type == SDL_FINGERUP) input_->TouchUp(finger, p);
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SHOWN:
          // Fixed metrics have already set the screen size, and a window event must not overwrite
          // it.
          if (!fixed_) input_->SetScreenSize(MetricsFor(e.window.windowID).pixels);
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Releases that happen while another window has the focus may not arrive here, which
          // would leave keys and touches held.
          input_->CancelAll();
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

}  // namespace engine::input
