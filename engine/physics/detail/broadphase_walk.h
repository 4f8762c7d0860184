#pragma once

// Allocation-free walks over the two trees of a btDbvtBroadphase.

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::physics::detail {

namespace walk {

inline bool Overlaps(const btDbvtVolume& v, const btVector3& mn, const btVector3& mx) {
  const btVector3& a = v.Mins();
  const btVector3& b = v.Maxs();
  return a.x() <= mx.x() && b.x() >= mn.x() && a.y() <= mx.y() && b.y() >= mn.y() &&
         a.z() <= mx.z() && b.z() >= mn.z();
}

// Slab test; `inv` is 1/dir per axis (infinite for zero components).
inline bool RayHits(const btDbvtVolume& v, const btVector3& o, const btVector3& inv, float maxT) {
  float t0 = 0.0f;
  float t1 = maxT;
  for (int i = 0; i < 3; ++i) {
    float a = (v.Mins()[i] - o[i]) * inv[i];
    float b = (v.Maxs()[i] - o[i]) * inv[i];
    if (std::isnan(a) || std::isnan(b)) {  // zero direction on this axis, origin on a face
      if (o[i] < v.Mins()[i] || o[i] > v.Maxs()[i]) return false;
      continue;
    }
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

inline constexpr int kStack = 128;

template <class Test, class Leaf>
void Walk(const btDbvtNode* root, Test& test, Leaf& leaf) {
  if (root == nullptr) return;
  const btDbvtNode* stack[kStack];
  int top = 0;
  stack[top++] = root;
  while (top > 0) {
    const btDbvtNode* n = stack[--top];
    if (!test(n->volume)) continue;
    if (n->isleaf()) {
      leaf(*static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(n->data)->m_clientObject));
    } else if (top + 2 <= kStack) {
      stack[top++] = n->childs[1];
      stack[top++] = n->childs[0];
    } else {
      Walk(n->childs[0], test, leaf);
      Walk(n->childs[1], test, leaf);
    }
  }
}

}  // namespace walk

template <class F>
void ForEachInAabb(const btDbvtBroadphase& bp, const btVector3& mn, const btVector3& mx, F&& f) {
  auto test = [&](const btDbvtVolume& v) { return walk::Overlaps(v, mn, mx); };
  auto leaf = [&](btCollisionObject& o) { f(o); };
  walk::Walk(bp.m_sets[0].m_root, test, leaf);
  walk::Walk(bp.m_sets[1].m_root, test, leaf);
}

template <class F>
void ForEachOnRay(const btDbvtBroadphase& bp, const btVector3& origin, const btVector3& dir,
                  float maxDistance, F&& f) {
  const float inf = std::numeric_limits<float>::infinity();
  const btVector3 inv(dir.x() != 0.0f ? 1.0f / dir.x() : inf,
                      dir.y() != 0.0f ? 1.0f / dir.y() : inf,
                      dir.z() != 0.0f ? 1.0f / dir.z() : inf);
  float maxT = maxDistance;
  auto test = [&](const btDbvtVolume& v) { return walk::RayHits(v, origin, inv, maxT); };
  auto leaf = [&](btCollisionObject& o) { f(o, maxT); };
  walk::Walk(bp.m_sets[0].m_root, test, leaf);
  walk::Walk(bp.m_sets[1].m_root, test, leaf);
}

}  // namespace engine::physics::detail
