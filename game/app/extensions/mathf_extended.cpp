/*
 * Rescales values linearly: screen points to fractions of the screen size, and numbers from one
 * range to another.
 */
#include "game/app/extensions/mathf_extended.h"

#include "engine/input/input.h"
#include "engine/scene/engine.h"

namespace game::app {

glm::vec2 MathfExtended::ToViewport(glm::vec2 screenPoint) {
  const glm::ivec2 screen = engine::input::Input::Of(engine::Engine::Current()).ScreenSize();
  return {screenPoint.x / static_cast<float>(screen.x),
          screenPoint.y / static_cast<float>(screen.y)};
}

float MathfExtended::Map(float value, float fromMin, float fromMax, float toMin, float toMax,
                         bool clamp) {
  if (clamp) {
    // The clamp expects fromMin to be no greater than fromMax.
    if (value < fromMin) {
      value = fromMin;
    } else if (value > fromMax) {
      value = fromMax;
    }
  }
  // The source bounds must differ, as their distance is the divisor. Mapping 5 from 0..10 to
  // 100..200 gives slope 10 and result 150.
  const float slope = (toMax - toMin) / (fromMax - fromMin);
  return (toMin - slope * fromMin) + slope * value;
}

}  // namespace game::app
