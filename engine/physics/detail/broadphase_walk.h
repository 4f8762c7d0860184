#pragma once

// Allocation-free walks over the two trees of a btDbvtBroadphase.

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// An object's own box in the broadphase (the tree's leaves are wider), grown by room for
// rounding: a shape whose box is apart from a query's by more than that is apart from it in
// every exact test, so skipping it changes no answer. Non-finite boxes are never skipped.
inline void OwnBox(const btCollisionObject& o, btVector3& mn, btVector3& mx) {
  const btBroadphaseProxy& p = *o.getBroadphaseHandle();
  btVector3 far = p.m_aabbMin.absolute();
  far.setMax(p.m_aabbMax.absolute());
  const float room = 1e-3f + 1e-5f * std::max({far.x(), far.y(), far.z()});
  const btVector3 pad(room, room, room);
  mn = p.m_aabbMin - pad;
  mx = p.m_aabbMax + pad;
}

inline bool MayOverlap(const btVector3& amn, const btVector3& amx, const btVector3& bmn,
                       const btVector3& bmx) {
  return !(amn.x() > bmx.x() || amx.x() < bmn.x() || amn.y() > bmx.y() || amx.y() < bmn.y() ||
           amn.z() > bmx.z() || amx.z() < bmn.z());
}

inline constexpr int kStack = 128;

// A fixed box [mn, mx] against the tree's volumes: Overlaps, four lanes at once where the
// processor has them (the same answer, NaN included: an unordered compare is false).
class BoxTest {
 public:
#if defined(__SSE2__)
  BoxTest(const btVector3& mn, const btVector3& mx)
      : mn_(_mm_loadu_ps(mn.m_floats)), mx_(_mm_loadu_ps(mx.m_floats)) {}
  bool operator()(const btDbvtVolume& v) const {
    const __m128 a = _mm_loadu_ps(v.Mins().m_floats);
    const __m128 b = _mm_loadu_ps(v.Maxs().m_floats);
    const __m128 in = _mm_and_ps(_mm_cmple_ps(a, mx_), _mm_cmpge_ps(b, mn_));
    return (_mm_movemask_ps(in) & 7) == 7;
  }

 private:
  __m128 mn_;
  __m128 mx_;
#else
  BoxTest(const btVector3& mn, const btVector3& mx) : mn_(mn), mx_(mx) {}
  bool operator()(const btDbvtVolume& v) const {
    return Overlaps(v, mn_, mx_);
  }

 private:
  btVector3 mn_;
  btVector3 mx_;
#endif
};

// Walk for a test that does not change during the walk: children are tested before they are
// stacked, and the walk goes on into the first one that passes. Leaves come in Walk's order.
template <class Leaf>
void WalkBox(const btDbvtNode* root, const BoxTest& test, Leaf& leaf) {
  if (root == nullptr || !test(root->volume)) return;
  const btDbvtNode* stack[kStack];
  int top = 0;
  const btDbvtNode* n = root;
  for (;;) {
    if (n->isleaf()) {
      leaf(*n);
    } else {
      const btDbvtNode* c0 = n->childs[0];
      const btDbvtNode* c1 = n->childs[1];
      const bool in0 = test(c0->volume);
      const bool in1 = test(c1->volume);
      if (in0 && in1) {
        if (top < kStack) {
          stack[top++] = c1;
        } else {
          WalkBox(c1, test, leaf);  // tested again there; the order stays
        }
        n = c0;
        continue;
      }
      if (in0 || in1) {
        n = in0 ? c0 : c1;
        continue;
      }
    }
    if (top == 0) return;
    n = stack[--top];
  }
}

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
      leaf(*n);
    } else if (top + 2 <= kStack) {
      stack[top++] = n->childs[1];
      stack[top++] = n->childs[0];
    } else {
      Walk(n->childs[0], test, leaf);
      Walk(n->childs[1], test, leaf);
    }
  }
}

inline btCollisionObject& ObjectOf(const btDbvtNode& leaf) {
  return *static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(leaf.data)->m_clientObject);
}

}  // namespace walk

// A broadphase leaf: its box and its object.
struct BroadphaseLeaf {
  const btDbvtVolume* volume = nullptr;
  btCollisionObject* object = nullptr;
};

template <class F>
void ForEachInAabb(const btDbvtBroadphase& bp, const btVector3& mn, const btVector3& mx, F&& f) {
  const walk::BoxTest test(mn, mx);
  auto leaf = [&](const btDbvtNode& n) {
    btCollisionObject& o = walk::ObjectOf(n);
    btVector3 omn;
    btVector3 omx;
    walk::OwnBox(o, omn, omx);
    if (walk::MayOverlap(omn, omx, mn, mx)) f(o);
  };
  walk::WalkBox(bp.m_sets[0].m_root, test, leaf);
  walk::WalkBox(bp.m_sets[1].m_root, test, leaf);
}

// Appends the leaves whose box overlaps [mn, mx] to `out`, in the order of ForEachInAabb,
// leaving out those whose object `keep` refuses.
template <class Keep>
void CollectInAabb(const btDbvtBroadphase& bp, const btVector3& mn, const btVector3& mx,
                   std::vector<BroadphaseLeaf>& out, Keep&& keep) {
  const walk::BoxTest test(mn, mx);
  auto leaf = [&](const btDbvtNode& n) {
    btCollisionObject& o = walk::ObjectOf(n);
    if (keep(o)) out.push_back({&n.volume, &o});
  };
  walk::WalkBox(bp.m_sets[0].m_root, test, leaf);
  walk::WalkBox(bp.m_sets[1].m_root, test, leaf);
}

inline void CollectInAabb(const btDbvtBroadphase& bp, const btVector3& mn, const btVector3& mx,
                          std::vector<BroadphaseLeaf>& out) {
  CollectInAabb(bp, mn, mx, out, [](const btCollisionObject&) { return true; });
}

// Grows [mn, mx] by the bounds of the ray's segment, with room for rounding: every box that
// ForEachOnRay finds crossed overlaps them. Unbounded for a far or non-finite reach.
inline void AddRayBounds(const btVector3& origin, const btVector3& dir, float maxDistance,
                         btVector3& mn, btVector3& mx) {
  const float inf = std::numeric_limits<float>::infinity();
  const float far = std::max({std::abs(origin.x()), std::abs(origin.y()), std::abs(origin.z())});
  if (!(maxDistance < 1e6f) || !(far < 1e7f)) {
    mn.setValue(-inf, -inf, -inf);
    mx.setValue(inf, inf, inf);
    return;
  }
  const btVector3 end = origin + dir * maxDistance;
  const float pad = 1e-3f + 1e-5f * (far + maxDistance);
  const btVector3 room(pad, pad, pad);
  mn.setMin(origin - room);
  mn.setMin(end - room);
  mx.setMax(origin + room);
  mx.setMax(end + room);
}

// ForEachOnRay over `leaves` instead of the trees: the same calls in the same order (for the
// objects CollectInAabb kept), provided `leaves` came from CollectInAabb over bounds that
// AddRayBounds grew for this ray. (A box inside another is crossed only if the outer one is,
// so testing the leaves alone skips nothing the tree walk would visit.)
template <class F>
void ForEachOnRayAmong(std::span<const BroadphaseLeaf> leaves, const btVector3& origin,
                       const btVector3& dir, float maxDistance, F&& f) {
  const float inf = std::numeric_limits<float>::infinity();
  const btVector3 inv(dir.x() != 0.0f ? 1.0f / dir.x() : inf,
                      dir.y() != 0.0f ? 1.0f / dir.y() : inf,
                      dir.z() != 0.0f ? 1.0f / dir.z() : inf);
  float maxT = maxDistance;
  for (const BroadphaseLeaf& leaf : leaves) {
    if (walk::RayHits(*leaf.volume, origin, inv, maxT)) f(*leaf.object, maxT);
  }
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
  auto leaf = [&](const btDbvtNode& n) { f(walk::ObjectOf(n), maxT); };
  walk::Walk(bp.m_sets[0].m_root, test, leaf);
  walk::Walk(bp.m_sets[1].m_root, test, leaf);
}

}  // namespace engine::physics::detail
