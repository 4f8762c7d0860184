/*
 * Builds tweens that animate a transform's position, rotation or scale. Each one wraps a getter
 * and setter pair: To for vectors, ToRotation for quaternions, Axis for one component of a vector.
 * Bind then attaches the transform as target and its object's life as link. The end value is fixed
 * by the call, but the start value is read when the tween first plays.
 */
#include "engine/tween/transform_tweens.h"

#include "engine/core/math.h"
#include "engine/scene/scene_object.h"

namespace engine::tween {

namespace {

// Copies of a handle share one core, so these settings reach the tween already registered with the
// manager. The lambdas hold a bare Transform pointer; the link makes the Tweener skip its setter
// once the object's life has expired.
Tween Bind(Tween tween, Transform& transform) {
  tween.SetTarget(&transform).KillWith(transform.Object().Life());
  return tween;
}

// One component of a vector property.
template <class Get, class SetFn>
Tween Axis(Transform& t, int axis, float to, float duration, Get get, SetFn set) {
  // get and set must belong to the same property, or the two components not being tweened would be
  // copied from one property into another.
  Transform* p = &t;
  return Bind(To<float>([p, axis, get] { return (p->*get)()[axis]; },
                        [p, axis, get, set](const float& v) {
                          // The vector is read anew at each step and one component replaced, so
                          // MoveX and MoveY can run together: (1, 2, 3) with axis 0 and v = 5
                          // becomes (5, 2, 3).
                          glm::vec3 value = (p->*get)();
                          value[axis] = v;
                          (p->*set)(value);
                        },
                        to, duration),
              t);
}

}  // namespace

Tween Move(Transform& transform, glm::vec3 to, float duration) {
  Transform* p = &transform;
  // V is spelled out because it can't be deduced from a lambda through std::function.
  return Bind(To<glm::vec3>([p] { return p->Position(); },
                            [p](const glm::vec3& v) { p->SetPosition(v); }, to, duration),
              transform);
}

Tween MoveX(Transform& transform, float to, float duration) {
  return Axis(transform, 0, to, duration, &Transform::Position, &Transform::SetPosition);
}
Tween MoveY(Transform& transform, float to, float duration) {
  return Axis(transform, 1, to, duration, &Transform::Position, &Transform::SetPosition);
}
Tween MoveZ(Transform& transform, float to, float duration) {
  return Axis(transform, 2, to, duration, &Transform::Position, &Transform::SetPosition);
}

Tween LocalMove(Transform& transform, glm::vec3 to, float duration) {
  Transform* p = &transform;
  return Bind(To<glm::vec3>([p] { return p->LocalPosition(); },
                            [p](const glm::vec3& v) { p->SetLocalPosition(v); }, to, duration),
              transform);
}

Tween LocalMoveX(Transform& transform, float to, float duration) {
  return Axis(transform, 0, to, duration, &Transform::LocalPosition, &Transform::SetLocalPosition);
}
Tween LocalMoveY(Transform& transform, float to, float duration) {
  return Axis(transform, 1, to, duration, &Transform::LocalPosition, &Transform::SetLocalPosition);
}
Tween LocalMoveZ(Transform& transform, float to, float duration) {
  return Axis(transform, 2, to, duration, &Transform::LocalPosition, &Transform::SetLocalPosition);
}

Tween Rotate(Transform& transform, glm::quat to, float duration) {
  Transform* p = &transform;
  // ToRotation slerps; To would mix the four components linearly and give non-unit quaternions on
  // the way.
  return Bind(ToRotation([p] { return p->Rotation(); },
                         [p](const glm::quat& q) { p->SetRotation(q); }, to, duration),
              transform);
}

Tween LocalRotate(Transform& transform, glm::quat to, float duration) {
  Transform* p = &transform;
  return Bind(ToRotation([p] { return p->LocalRotation(); },
                         [p](const glm::quat& q) { p->SetLocalRotation(q); }, to, duration),
              transform);
}

Tween Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration) {
  // The quaternion keeps the end orientation, not the number of turns: from 0, 350 degrees about
  // one axis turns 10 degrees backwards.
  return Rotate(transform, Euler(eulerDegrees), duration);
}

Tween LocalRotate(Transform& transform, glm::vec3 eulerDegrees, float duration) {
  return LocalRotate(transform, Euler(eulerDegrees), duration);
}

Tween Scale(Transform& transform, glm::vec3 to, float duration) {
  Transform* p = &transform;
  return Bind(To<glm::vec3>([p] { return p->LocalScale(); },
                            [p](const glm::vec3& v) { p->SetLocalScale(v); }, to, duration),
              transform);
}

Tween Scale(Transform& transform, float to, float duration) {
  // All three components head for the same number, so (1, 2, 4) scaled to 3 ends as (3, 3, 3) and
  // loses its proportions.
  return Scale(transform, glm::vec3(to), duration);
}

Tween ScaleX(Transform& transform, float to, float duration) {
  return Axis(transform, 0, to, duration, &Transform::LocalScale, &Transform::SetLocalScale);
}
Tween ScaleY(Transform& transform, float to, float duration) {
  return Axis(transform, 1, to, duration, &Transform::LocalScale, &Transform::SetLocalScale);
}
Tween ScaleZ(Transform& transform, float to, float duration) {
  return Axis(transform, 2, to, duration, &Transform::LocalScale, &Transform::SetLocalScale);
}

}  // namespace engine::tween
