#pragma once

#include <glm/vec3.hpp>

namespace game::vehicles {

// Turns `current` towards `target` by at most `maxRadians` and moves its length towards the
// target's length by at most `maxMagnitude`. Opposite vectors turn about world up.
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians,
                        float maxMagnitude);

}  // namespace game::vehicles
