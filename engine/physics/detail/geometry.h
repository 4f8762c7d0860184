#pragma once

// Exact tests between the collider shapes (oriented boxes and spheres), in plain vectors.
// Trigger overlaps, ray casts and box sweeps use them instead of the contact pipeline.

#include <glm/vec3.hpp>

namespace engine::physics::detail {

// An oriented box: centre, three orthonormal axes, half-extents along them.
struct Obb {
  glm::vec3 center{0.0f};
  glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  glm::vec3 half{0.5f};
};

struct Sphere {
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

glm::vec3 ClosestPoint(const Obb& box, const glm::vec3& p);

bool Overlap(const Obb& a, const Obb& b);
// The same, for boxes whose HasWorldAxes the caller keeps.
bool Overlap(const Obb& a, bool aOnWorldAxes, const Obb& b, bool bOnWorldAxes);
// Exactly the world's axes (a box placed without rotation).
bool HasWorldAxes(const Obb& b);
bool Overlap(const Obb& a, const Sphere& s);
bool Overlap(const Sphere& a, const Sphere& b);

// Ray against a shape: the ray starts at `origin`, `dir` is a unit vector, hits beyond
// `maxDistance` do not count, nor does a shape that contains the origin.
bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const Obb& box,
             float& distance, glm::vec3& normal);
bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const Sphere& s,
             float& distance, glm::vec3& normal);

// A box moving along the unit vector `dir` for up to `maxDistance`: the first distance at
// which it touches the target, and the target's surface normal there. Callers test for an
// overlap at the start first; these assume the shapes are apart at distance 0.
bool Sweep(const Obb& moving, const glm::vec3& dir, float maxDistance, const Obb& target,
           float& distance, glm::vec3& normal);
bool Sweep(const Obb& moving, const glm::vec3& dir, float maxDistance, const Sphere& target,
           float& distance, glm::vec3& normal);

}  // namespace engine::physics::detail
