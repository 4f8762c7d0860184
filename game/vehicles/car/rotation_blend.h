#pragma once

#include <glm/gtc/quaternion.hpp>

namespace game::vehicles {

// Normalised linear blend of two rotations along the shorter arc; `t` is clamped to [0, 1].
glm::quat NlerpClamped(const glm::quat& from, const glm::quat& to, float t);

}  // namespace game::vehicles
