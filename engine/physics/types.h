#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

class Collider;
class RigidBody;

// A half-line: origin and direction (normalised by the queries that take it).
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// One result of a ray cast or a sweep. For a sweep that starts inside a collider, distance
// is 0, point is the sweep's start centre and normal is the reverse of the sweep direction.
struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // the collider's attached body, if any
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Extents() const { return (max - min) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
  bool Contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
  // The point of the box nearest to `p` (p itself when inside).
  glm::vec3 ClosestPoint(const glm::vec3& p) const { return glm::clamp(p, min, max); }
  bool Intersects(const Bounds& o) const {
    return glm::all(glm::lessThanEqual(min, o.max)) && glm::all(glm::lessThanEqual(o.min, max));
  }
};

// How AddForce and AddTorque apply their argument.
//   Force           continuous, in newtons, over the next physics step (scaled by mass)
//   Acceleration    continuous, mass ignored
//   Impulse         an instant change of momentum, newton-seconds
//   VelocityChange  an instant change of velocity, mass ignored
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine::physics
