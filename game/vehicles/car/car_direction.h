#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game::vehicles {

// Map heading of a forward vector: the world axis it is nearest to, as (x, z) map steps.
// z wins when it is strictly larger in magnitude, so at exactly 45 degrees the x axis wins;
// a zero component counts as positive.
glm::ivec2 CarDirectionFromForward(const glm::vec3& forward);

}  // namespace game::vehicles
