#pragma once

#include <glm/vec2.hpp>

namespace game::app {

class MathfExtended {
 public:
  MathfExtended() = delete;

  // The screen point as a fraction of the screen size in pixels.
  static glm::vec2 ToViewport(glm::vec2 screenPoint);

  // `value` mapped linearly from [fromMin, fromMax] to [toMin, toMax], first limited to
  // [fromMin, fromMax] when `clamp`. Single precision, in the order
  // (toMin - slope * fromMin) + slope * value. An empty source range gives what IEEE
  // division gives (infinity or NaN).
  static float Map(float value, float fromMin, float fromMax, float toMin, float toMax,
                   bool clamp = true);
};

}  // namespace game::app
