#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Engine conventions: x right, y up, z forward (left-handed, as the game's content is
// authored). A positive yaw turns forward (+z) towards right (+x). Euler angles are degrees,
// applied roll (z), then pitch (x), then yaw (y).
namespace engine {

inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kBack{0.0f, 0.0f, -1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Rotation from Euler angles in degrees.
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) {
  return Euler({x, y, z});
}
// Euler angles in degrees, each in [0, 360).
glm::vec3 ToEuler(const glm::quat& q);
// ToEuler(q).y alone, to the bit.
float EulerYaw(const glm::quat& q);
// Rotation that turns forward into `forward` with `up` kept as close as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// Rotation of `degrees` about `axis`.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Smallest angle between two rotations, degrees.
float Angle(const glm::quat& a, const glm::quat& b);
// Signed smallest difference from `current` to `target`, degrees in (-180, 180].
float DeltaAngle(float current, float target);
// Angle between two vectors, degrees in [0, 180].
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle from `from` to `to` around `axis`, degrees in [-180, 180].
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// Moves `current` towards `target` by at most `maxDelta`.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
// Rotates `from` towards `to` by at most `maxDegrees`.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Normalised vector, or zero for a (near) zero vector.
glm::vec3 SafeNormalize(const glm::vec3& v);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
// Sign with Sign(0) = 1.
inline float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace engine
