#pragma once

#include <glm/vec3.hpp>

namespace game::vehicles {

// A weapon accepts a hit only when `now` is strictly later than `lastHitTime` + `delay`.
bool IsHitCooledDown(float now, float lastHitTime, float delay);

// Impulse of a hit: the centre line from attacker to target, scaled by its own component
// along the attacker's heading and by `force`. It grows with the square of the distance
// ahead and is zero for a target straight beside the attacker.
glm::vec3 HitImpulse(const glm::vec3& targetPosition, const glm::vec3& attackerPosition,
                     const glm::vec3& attackerForward, float force);

// Torque impulse of a received hit: `right` x (1 - 2u) x |impulse| x 0.5 for u in [0, 1],
// a pitch of random size and sense.
glm::vec3 HitTorque(const glm::vec3& right, const glm::vec3& impulse, float u);

}  // namespace game::vehicles
