/*
 * Implements rotations, angles and clamped steps in the engine's left-handed, degree-based
 * conventions. Euler builds a quaternion from three axis turns and ToEuler takes it apart again,
 * sharing the pitch and yaw helpers with EulerYaw so that both give the same yaw. The functions
 * keep no state, and most guard against zero lengths or rounding before they divide or call an
 * inverse cosine.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

namespace {

// AngleAxis about an axis of unit length (normalising one changes none of its bits). A zero
// angle gives exactly what sin(0) and cos(0) would, without calling them.
glm::quat UnitAngleAxis(float degrees, const glm::vec3& axis) {
  // Negative zero takes the long way, since its sine is -0 and the sign bits would differ.
  if (degrees == 0.0f && !std::signbit(degrees)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(glm::radians(degrees), axis);
}

}  // namespace

glm::quat Euler(const glm::vec3& degrees) {
  return UnitAngleAxis(degrees.y, kUp) * UnitAngleAxis(degrees.x, kRight) *
         UnitAngleAxis(degrees.z, kForward);
}

namespace {
// Inverse of Y * X * Z: the sine of the pitch, and whether the pitch is at a pole.
float SinPitch(const glm::quat& q) {
  return 2.0f * (q.w * q.x - q.y * q.z);
}
bool AtPole(float sinX) {
  // The limit corresponds to a pitch of about 89.74 degrees.
  return std::abs(sinX) >= 0.99999f;
}
float Yaw(const glm::quat& q, bool pole) {
  // At a pole, yaw and roll turn about the same axis, so ToEuler sets roll to zero and yaw carries
  // the whole turn.
  return pole ? 2.0f * std::atan2(q.y, q.w)
              : std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}
float WrapDegrees(float radians) {
  float d = std::fmod(glm::degrees(radians), 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in [0,
  // 360).
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

glm::vec3 ToEuler(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  const float sinX = SinPitch(q);
  const bool pole = AtPole(sinX);
  float x;
  float z;
  if (pole) {
    x = std::copysign(glm::half_pi<float>(), sinX);
    z = 0.0f;
  } else {
    x = std::asin(sinX);
    z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {WrapDegrees(x), WrapDegrees(Yaw(q, pole)), WrapDegrees(z)};
}

float EulerYaw(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  return WrapDegrees(Yaw(q, AtPole(SinPitch(q))));
}

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
  const glm::vec3 f = SafeNormalize(forwardIn);
  if (f == glm::vec3(0.0f)) return glm::quat(1, 0, 0, 0);
  // Up cross forward gives right in these axes: y cross z is x.
  glm::vec3 r = glm::cross(upIn, f);
  // With `up` parallel to forward the cross product vanishes, so another reference is used: kUp,
  // or kForward when forward itself is nearly vertical.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  const glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

float Angle(const glm::quat& a, const glm::quat& b) {
  // The absolute value treats q and -q as the same rotation; the cap keeps rounding from pushing
  // acos out of its domain.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

float DeltaAngle(float current, float target) {
  // From 350 to 10: -340 becomes 20. From 10 to 350: 340 becomes -20.
  float d = std::fmod(target - current, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  const glm::vec3 c = glm::cross(from, to);
  // Forward to right about kUp gives +90, as their cross product points up.
  return glm::dot(axis, c) < 0.0f ? -unsignedAngle : unsignedAngle;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
  const glm::vec3 d = target - current;
  const float len = glm::length(d);
  // The zero test matters for a negative maxDelta, where the division below would otherwise be by
  // zero.
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // An angle of 90 with maxDegrees 30 slerps a third of the way.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : glm::vec3(0.0f);
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float InverseLerp(float a, float b, float v) {
  // Also works for a falling range: a = 10, b = 0, v = 2.5 gives 0.75.
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

}  // namespace engine
