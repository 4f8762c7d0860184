#pragma once

#include <glm/vec2.hpp>

namespace engine::input {

// Phases of a finger on the screen. A touch is Began in the frame it lands, Moved or
// Stationary while it stays, and Ended (lifted) or Cancelled (taken away by the system, such
// as on focus loss) in its last frame; it is gone the frame after.
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  // Small and stable for the life of the touch: the lowest number not used by another touch.
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, origin at the lower left, y up
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
  glm::vec2 startPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
  // True for the touch that the mouse (or the space bar) makes.
  bool fromMouse = false;
};

inline bool IsFinished(TouchPhase phase) {
  return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

}  // namespace engine::input
