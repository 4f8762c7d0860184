#include "engine/physics/detail/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine::physics::detail {
namespace {

constexpr float kEpsilon = 1e-6f;

// Half-length of the box's projection onto `axis`.
float Radius(const Obb& b, const glm::vec3& axis) {
  return b.half.x * std::abs(glm::dot(b.axis[0], axis)) +
         b.half.y * std::abs(glm::dot(b.axis[1], axis)) +
         b.half.z * std::abs(glm::dot(b.axis[2], axis));
}

glm::vec3 ToLocal(const Obb& b, const glm::vec3& p) {
  const glm::vec3 d = p - b.center;
  return {glm::dot(d, b.axis[0]), glm::dot(d, b.axis[1]), glm::dot(d, b.axis[2])};
}

}  // namespace

glm::vec3 ClosestPoint(const Obb& box, const glm::vec3& p) {
  const glm::vec3 local = glm::clamp(ToLocal(box, p), -box.half, box.half);
  return box.center + box.axis[0] * local.x + box.axis[1] * local.y + box.axis[2] * local.z;
}

namespace {

// True when the centre offset `d`, given in `box`'s frame as `local`, lies inside `box` and
// `other` is thick enough that every axis leaves it a margin far beyond rounding: then no
// separating axis exists, so the edge axes need not be tried.
bool HoldsCentre(const Obb& box, const glm::vec3& local, const Obb& other, const glm::vec3& d) {
  if (std::abs(local.x) > box.half.x || std::abs(local.y) > box.half.y ||
      std::abs(local.z) > box.half.z)
    return false;
  const float scale = 1.0f + std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) + box.half.x +
                      box.half.y + box.half.z + other.half.x + other.half.y + other.half.z;
  return std::min({other.half.x, other.half.y, other.half.z}) > 1e-3f * scale;
}

// Second axis exactly +y, the other two exactly level (a yaw-only rotation gives that).
bool Upright(const Obb& b) {
  return b.axis[1].x == 0.0f && b.axis[1].y == 1.0f && b.axis[1].z == 0.0f && b.axis[0].y == 0.0f &&
         b.axis[2].y == 0.0f;
}

// Exactly the world's axes: a box placed without rotation (a city's tiles).
bool Aligned(const Obb& b) {
  return b.axis[0] == glm::vec3(1, 0, 0) && b.axis[1] == glm::vec3(0, 1, 0) &&
         b.axis[2] == glm::vec3(0, 0, 1);
}

// Radius of an aligned box: glm::dot((1, 0, 0), l) is l.x to the bit (the other two products
// are zeros), so for finite axes this is the float Radius computes.
float AlignedRadius(const Obb& b, const glm::vec3& l) {
  return b.half.x * std::abs(l.x) + b.half.y * std::abs(l.y) + b.half.z * std::abs(l.z);
}

// Level axes of an upright box that are square to each other and of unit length well within
// 1e-5, as every rotation gives.
bool Square(const Obb& b) {
  const glm::vec3& x = b.axis[0];
  const glm::vec3& z = b.axis[2];
  return std::abs(x.x * z.x + x.z * z.z) <= 1e-5f &&
         std::abs(x.x * x.x + x.z * x.z - 1.0f) <= 1e-5f &&
         std::abs(z.x * z.x + z.z * z.z - 1.0f) <= 1e-5f;
}

// Separating axes: the six face normals first (they decide most pairs), then the nine edge
// cross products, which are skipped when either centre lies well inside the other box (b's
// face axes too when b's centre is inside a). Of two
// upright boxes, the cross product of two level axes is (±0, s, ±0), which normalises to
// exactly ±y, the vertical face axis already tried: those four are skipped too. The other four
// (a level axis with the vertical one) are, to rounding, the boxes' other level face axes
// (a0 x y = a2, a2 x y = -a0, y x b0 = -b2, y x b2 = b0): when that face axis left a slack far
// beyond rounding (1e-4 of the pair's size, against errors of about 1e-6 of it), the edge axis
// cannot separate either and is skipped. With kAligned, `a` has the world's axes and its
// projections are read off the components.
template <bool kAligned>
bool BoxesOverlap(const Obb& a, const Obb& b) {
  auto radiusA = [&](const glm::vec3& l) {
    if constexpr (kAligned) {
      return AlignedRadius(a, l);
    } else {
      return Radius(a, l);
    }
  };
  const glm::vec3 d = b.center - a.center;
  glm::vec3 inA;
  glm::vec3 inB;
  float slackA[3];
  float slackB[3];
  for (int i = 0; i < 3; ++i) {
    float rb = 0.0f;
    if constexpr (kAligned) {
      inA[i] = d[i];
      rb = b.half.x * std::abs(b.axis[0][i]) + b.half.y * std::abs(b.axis[1][i]) +
           b.half.z * std::abs(b.axis[2][i]);
    } else {
      inA[i] = glm::dot(d, a.axis[i]);
      rb = Radius(b, a.axis[i]);
    }
    const float r = radiusA(a.axis[i]) + rb;
    if (std::abs(inA[i]) > r) return false;
    slackA[i] = r - std::abs(inA[i]);
  }
  // b's centre well inside a: on every axis b's centre projects within a, and b's own radius
  // is a margin far beyond rounding, so b's face axes cannot separate them either.
  if (HoldsCentre(a, inA, b, d)) return true;
  for (int i = 0; i < 3; ++i) {
    inB[i] = glm::dot(d, b.axis[i]);
    const float r = radiusA(b.axis[i]) + Radius(b, b.axis[i]);
    if (std::abs(inB[i]) > r) return false;
    slackB[i] = r - std::abs(inB[i]);
  }
  if (HoldsCentre(b, inB, a, d)) return true;
  const bool upright = Upright(a) && Upright(b);
  float beyond = std::numeric_limits<float>::infinity();  // slack that rounding cannot undo
  if (upright && Square(a) && Square(b)) {
    beyond = 1e-4f * (1.0f + std::abs(d.x) + std::abs(d.y) + std::abs(d.z) + a.half.x + a.half.y +
                      a.half.z + b.half.x + b.half.y + b.half.z);
  }
  // The level face axis each remaining edge axis of two upright boxes follows.
  const float follows[3][3] = {
      {0.0f, slackA[2], 0.0f}, {slackB[2], 0.0f, slackB[0]}, {0.0f, slackA[0], 0.0f}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (upright && i != 1 && j != 1) continue;
      if (upright && follows[i][j] > beyond) continue;
      const glm::vec3 c = glm::cross(a.axis[i], b.axis[j]);
      const float len = glm::length(c);
      if (len <= 1e-4f) continue;
      const glm::vec3 l = c / len;
      if (std::abs(glm::dot(d, l)) > radiusA(l) + Radius(b, l)) return false;
    }
  }
  return true;
}

}  // namespace

// Swapping the boxes negates d and every edge axis exactly, so the answer is the same either
// way round.
bool Overlap(const Obb& a, bool aOnWorldAxes, const Obb& b, bool bOnWorldAxes) {
  if (aOnWorldAxes) return BoxesOverlap<true>(a, b);
  if (bOnWorldAxes) return BoxesOverlap<true>(b, a);
  return BoxesOverlap<false>(a, b);
}

bool Overlap(const Obb& a, const Obb& b) {
  return Overlap(a, Aligned(a), b, Aligned(b));
}

bool HasWorldAxes(const Obb& b) {
  return Aligned(b);
}

bool Overlap(const Obb& a, const Sphere& s) {
  const glm::vec3 q = ClosestPoint(a, s.center) - s.center;
  return glm::dot(q, q) <= s.radius * s.radius;
}

bool Overlap(const Sphere& a, const Sphere& b) {
  const glm::vec3 d = a.center - b.center;
  const float r = a.radius + b.radius;
  return glm::dot(d, d) <= r * r;
}

bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const Obb& box,
             float& distance, glm::vec3& normal) {
  const glm::vec3 o = ToLocal(box, origin);
  const glm::vec3 d{glm::dot(dir, box.axis[0]), glm::dot(dir, box.axis[1]),
                    glm::dot(dir, box.axis[2])};
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kEpsilon) {
      if (o[i] < -box.half[i] || o[i] > box.half[i]) return false;
      continue;
    }
    float t0 = (-box.half[i] - o[i]) / d[i];
    float t1 = (box.half[i] - o[i]) / d[i];
    float sign = -1.0f;  // entering through the -axis face
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1.0f;
    }
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
  distance = tEnter;
  normal = box.axis[enterAxis] * enterSign;
  return true;
}

bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const Sphere& s,
             float& distance, glm::vec3& normal) {
  const glm::vec3 m = origin - s.center;
  const float c = glm::dot(m, m) - s.radius * s.radius;
  if (c <= 0.0f) return false;  // starts inside
  const float b = glm::dot(m, dir);
  if (b > 0.0f) return false;
  const float disc = b * b - c;
  if (disc < 0.0f) return false;
  const float t = -b - std::sqrt(disc);
  if (t > maxDistance) return false;
  distance = std::max(t, 0.0f);
  normal = glm::normalize(origin + dir * distance - s.center);
  return true;
}

bool Sweep(const Obb& moving, const glm::vec3& dir, float maxDistance, const Obb& target,
           float& distance, glm::vec3& normal) {
  const glm::vec3 d = target.center - moving.center;
  float tEnter = 0.0f;
  float tExit = maxDistance;
  glm::vec3 best{0.0f};
  bool haveAxis = false;
  // Narrows the time of contact by one candidate axis; false once the boxes cannot touch.
  // The axes come in a fixed order (faces, then edges), each made only when the ones before
  // left the question open.
  auto narrow = [&](const glm::vec3& l) {
    const float r = Radius(moving, l) + Radius(target, l);
    const float s = glm::dot(d, l);  // target centre relative to the moving centre
    const float v = glm::dot(dir, l);
    // Overlap on this axis while |s - v t| <= r.
    if (std::abs(v) < kEpsilon) return !(std::abs(s) > r);
    float t0 = (s - r) / v;
    float t1 = (s + r) / v;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter || !haveAxis) {
      if (t0 > tEnter) tEnter = t0;
      // The target's face normal points back towards where the moving box comes from.
      best = (s - v * t0) > 0.0f ? -l : l;
      haveAxis = true;
    }
    tExit = std::min(tExit, t1);
    return !(tEnter > tExit);
  };
  for (const auto& ax : moving.axis) {
    if (!narrow(ax)) return false;
  }
  for (const auto& bx : target.axis) {
    if (!narrow(bx)) return false;
  }
  for (const auto& ax : moving.axis) {
    for (const auto& bx : target.axis) {
      // Cross products of near-parallel edges are skipped.
      const glm::vec3 c = glm::cross(ax, bx);
      const float len = glm::length(c);
      if (len > 1e-4f && !narrow(c / len)) return false;
    }
  }
  if (!haveAxis || tEnter > maxDistance) return false;
  distance = tEnter;
  normal = best;
  return true;
}

bool Sweep(const Obb& moving, const glm::vec3& dir, float maxDistance, const Sphere& target,
           float& distance, glm::vec3& normal) {
  // Conservative advancement: the box cannot touch the sphere before it has travelled the
  // current clearance; the clearance only shrinks while the box moves towards the centre.
  float t = 0.0f;
  Obb box = moving;
  for (int i = 0; i < 64; ++i) {
    box.center = moving.center + dir * t;
    const glm::vec3 q = ClosestPoint(box, target.center);
    const glm::vec3 gap = target.center - q;
    const float len = glm::length(gap);
    const float clearance = len - target.radius;
    if (clearance <= 1e-4f) {
      distance = t;
      normal = len > kEpsilon ? -gap / len : -dir;
      return true;
    }
    // Only motion towards the sphere closes the gap.
    const float approach = len > kEpsilon ? glm::dot(dir, gap / len) : 1.0f;
    if (approach <= kEpsilon) return false;
    t += clearance;
    if (t > maxDistance) return false;
  }
  return false;
}

}  // namespace engine::physics::detail
