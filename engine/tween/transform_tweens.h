#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/transform.h"
#include "engine/tween/tween.h"

// Tweens of a transform. Each targets the transform (for KillByTarget) and is linked to its
// scene object (killed when the object is destroyed).
namespace engine::tween {

Tween Move(Transform& transform, glm::vec3 to, float duration);
Tween MoveX(Transform& transform, float to, float duration);
Tween MoveY(Transform& transform, float to, float duration);
Tween MoveZ(Transform& transform, float to, float duration);
Tween LocalMove(Transform& transform, glm::vec3 to, float duration);
Tween LocalMoveX(Transform& transform, float to, float duration);
Tween LocalMoveY(Transform& transform, float to, float duration);
Tween LocalMoveZ(Transform& transform, float to, float duration);

// To a rotation given by Euler angles in degrees, turning the shortest way.
Tween Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration);
Tween LocalRotate(Transform& transform, glm::vec3 eulerDegrees, float duration);
Tween Rotate(Transform& transform, glm::quat to, float duration);
Tween LocalRotate(Transform& transform, glm::quat to, float duration);

// Local scale.
Tween Scale(Transform& transform, glm::vec3 to, float duration);
Tween Scale(Transform& transform, float to, float duration);
Tween ScaleX(Transform& transform, float to, float duration);
Tween ScaleY(Transform& transform, float to, float duration);
Tween ScaleZ(Transform& transform, float to, float duration);

}  // namespace engine::tween
