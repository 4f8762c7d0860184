/*
 * Converts vectors, quaternions and poses between glm and Bullet types, component by component,
 * with no change of axes or scale.
 */
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics::detail {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  // This constructor takes w first, while btQuaternion takes it last; mixing the orders yields a
  // different rotation.
  return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform MakeTransform(const glm::vec3& p, const glm::quat& r) {
  return btTransform(ToBt(r), ToBt(p));
}

}  // namespace engine::physics::detail
