#pragma once

// The broadphase side of a vehicle's wheel rays: the leaves near all of them, and their
// boxes tested against four rays at once. Both give exactly the answers of the plain walks
// (CollectInAabb, walk::RayHits), so the rays meet the same leaves in the same order.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics/detail/broadphase_walk.h"

namespace engine::physics::detail {

// Up to four rays of one direction (`inv` its reciprocal, as ForEachOnRayAmong works it out)
// against a leaf's box: bit i is walk::RayHits for ray i and its reach.
class RayQuad {
 public:
  RayQuad(const glm::vec3* origins, std::size_t count, const btVector3& inv) : inv_(inv) {
    count_ = count;
    for (std::size_t i = 0; i < 4; ++i) {
      const glm::vec3& o = origins[i < count ? i : 0];
      for (int k = 0; k < 3; ++k) o_[k][i] = o[k];
    }
  }

  unsigned Hits(const btDbvtVolume& v, const float* reach) const {
#if defined(__SSE2__)
    // The slab test of walk::RayHits in four lanes. Its early returns only end the loop
    // sooner: t0 only grows and t1 only shrinks, so the last comparison gives the same answer.
    alignas(16) float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < count_; ++i) r[i] = reach[i];
    __m128 t0 = _mm_setzero_ps();
    __m128 t1 = _mm_load_ps(r);
    __m128 refused = _mm_setzero_ps();
    for (int k = 0; k < 3; ++k) {
      const __m128 o = _mm_load_ps(o_[k]);
      const __m128 mn = _mm_set1_ps(v.Mins()[k]);
      const __m128 mx = _mm_set1_ps(v.Maxs()[k]);
      const __m128 inv = _mm_set1_ps(inv_[k]);
      const __m128 a = _mm_mul_ps(_mm_sub_ps(mn, o), inv);
      const __m128 b = _mm_mul_ps(_mm_sub_ps(mx, o), inv);
      const __m128 nan = _mm_or_ps(_mm_cmpunord_ps(a, a), _mm_cmpunord_ps(b, b));
      // No direction on this axis and the origin on a face: inside, or refused.
      const __m128 outside = _mm_or_ps(_mm_cmplt_ps(o, mn), _mm_cmpgt_ps(o, mx));
      refused = _mm_or_ps(refused, _mm_and_ps(nan, outside));
      const __m128 lo = _mm_min_ps(b, a);  // a > b ? b : a
      const __m128 hi = _mm_max_ps(a, b);  // a > b ? a : b
      t0 = _mm_or_ps(_mm_and_ps(nan, t0), _mm_andnot_ps(nan, _mm_max_ps(lo, t0)));
      t1 = _mm_or_ps(_mm_and_ps(nan, t1), _mm_andnot_ps(nan, _mm_min_ps(hi, t1)));
    }
    const __m128 missed = _mm_or_ps(refused, _mm_cmpgt_ps(t0, t1));
    return static_cast<unsigned>(~_mm_movemask_ps(missed)) & ((1u << count_) - 1u);
#else
    unsigned hits = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const btVector3 o(o_[0][i], o_[1][i], o_[2][i]);
      if (walk::RayHits(v, o, inv_, reach[i])) hits |= 1u << i;
    }
    return hits;
#endif
  }

 private:
  alignas(16) float o_[3][4];
  btVector3 inv_;
  std::size_t count_ = 0;
};

// CollectInAabb, whose box test compares the three axes at once: the same answers, so the
// same leaves in the same order.
template <class Keep>
inline void CollectRayLeaves(const btDbvtBroadphase& bp, const btVector3& mn, const btVector3& mx,
                             std::vector<BroadphaseLeaf>& out, Keep&& keep) {
#if defined(__SSE2__)
  const __m128 qmn = _mm_load_ps(mn.m_floats);
  const __m128 qmx = _mm_load_ps(mx.m_floats);
  auto test = [&](const btDbvtVolume& v) {
    const __m128 inside = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(v.Mins().m_floats), qmx),
                                     _mm_cmpge_ps(_mm_load_ps(v.Maxs().m_floats), qmn));
    return (_mm_movemask_ps(inside) & 7) == 7;
  };
#else
  auto test = [&](const btDbvtVolume& v) { return walk::Overlaps(v, mn, mx); };
#endif
  auto leaf = [&](const btDbvtNode& n) {
    btCollisionObject& o = walk::ObjectOf(n);
    if (keep(o)) out.push_back({&n.volume, &o});
  };
  walk::Walk(bp.m_sets[0].m_root, test, leaf);
  walk::Walk(bp.m_sets[1].m_root, test, leaf);
}

}  // namespace engine::physics::detail
