#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/input/input.h"

union SDL_Event;

namespace engine::input {

// Turns SDL events of the game window into input events: the left mouse button as the finger,
// touch-screen fingers as touches (the mouse events SDL makes up from touches are ignored),
// keys, typed text, the window's drawable size as the screen size, and focus loss as a
// release of everything held. Mouse and touch positions are converted from window
// coordinates (y down, in points) to screen pixels (y up), so high-density displays work.
class SdlInput {
 public:
  explicit SdlInput(Input& input) : input_(&input) {}

  // Feeds one event; returns whether it was an input event. The window's event pump calls it.
  bool HandleEvent(const SDL_Event& event);

  // Fixes the window's size in points and its drawable size in pixels, instead of asking SDL
  // for the event's window (for windowless use and tests).
  void SetWindowMetrics(glm::ivec2 points, glm::ivec2 pixels);

 private:
  struct Metrics {
    glm::ivec2 points{1};
    glm::ivec2 pixels{1};
  };
  Metrics MetricsFor(unsigned windowId) const;
  glm::vec2 FromWindow(unsigned windowId, int x, int y) const;

  Input* input_;
  std::optional<Metrics> fixed_;
};

// The key for an SDL key code, or Key::Unknown.
Key KeyFromSdl(int keycode);

}  // namespace engine::input
