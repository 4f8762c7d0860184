/*
 * Eases one rotation towards another.
 */
#include "game/vehicles/car/rotation_blend.h"

#include <algorithm>

namespace game::vehicles {

glm::quat NlerpClamped(const glm::quat& from, const glm::quat& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // q and -q are the same rotation; flipping the sign avoids the long way round.
  const glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(from * (1.0f - t) + target * t);
}

}  // namespace game::vehicles
