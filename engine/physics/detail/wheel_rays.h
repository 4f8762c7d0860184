#pragma once

// A vehicle's wheel rays, several at once or sharing their set-up, with exactly the answers
// of the plain ray bounds, slab test and box cast, so each ray meets what it meets alone.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include <glm/vec3.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics/detail/broadphase_walk.h"
#include "engine/physics/detail/geometry.h"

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

// Bounds of rays of one direction taken together, holding every box any of them crosses:
// as AddRayBounds grows them ray by ray, with the largest room of any ray for all (so the
// leaves CollectInAabb lists in them are a superset of those, and each ray's slab test picks
// the same ones). Unbounded when any ray reaches far or is not finite.
class RayBounds {
 public:
  explicit RayBounds(const btVector3& dir) : dir_(dir) {}

  void Add(const btVector3& origin, float reach) {
#if defined(__SSE2__)
    const __m128 o = _mm_setr_ps(origin.x(), origin.y(), origin.z(), 0.0f);
    const __m128 e = _mm_add_ps(o, _mm_mul_ps(_mm_load_ps(dir_.m_floats), _mm_set1_ps(reach)));
    lo_ = _mm_min_ps(_mm_min_ps(o, e), lo_);
    hi_ = _mm_max_ps(_mm_max_ps(o, e), hi_);
    far_ = _mm_max_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), o), far_);
    unordered_ = _mm_or_ps(unordered_, _mm_cmpunord_ps(o, e));
#else
    AddRayBounds(origin, dir_, reach, mn_, mx_);
#endif
    reach_ = reach > reach_ || reach != reach ? reach : reach_;
  }

  void Get(btVector3& mn, btVector3& mx) const {
#if defined(__SSE2__)
    alignas(16) float far[4];
    _mm_store_ps(far, far_);
    const float reach = reach_;
    const float farthest = std::max({far[0], far[1], far[2]});
    if ((_mm_movemask_ps(unordered_) & 7) != 0 || !(reach < 1e6f) || !(farthest < 1e7f)) {
      const float inf = std::numeric_limits<float>::infinity();
      mn.setValue(-inf, -inf, -inf);
      mx.setValue(inf, inf, inf);
      return;
    }
    const __m128 room = _mm_set1_ps(1e-3f + 1e-5f * (farthest + reach));
    alignas(16) float lo[4];
    alignas(16) float hi[4];
    _mm_store_ps(lo, _mm_sub_ps(lo_, room));
    _mm_store_ps(hi, _mm_add_ps(hi_, room));
    mn.setValue(lo[0], lo[1], lo[2]);
    mx.setValue(hi[0], hi[1], hi[2]);
#else
    mn = mn_;
    mx = mx_;
#endif
  }

 private:
  btVector3 dir_;
  float reach_ = 0.0f;
#if defined(__SSE2__)
  __m128 lo_ = _mm_set1_ps(std::numeric_limits<float>::infinity());
  __m128 hi_ = _mm_set1_ps(-std::numeric_limits<float>::infinity());
  __m128 far_ = _mm_setzero_ps();
  __m128 unordered_ = _mm_setzero_ps();
#else
  btVector3 mn_{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()};
  btVector3 mx_{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity()};
#endif
};

// A box the rays of one direction meet, set up once for all of them: Raycast(origin, dir,
// maxDistance, box, ...) of geometry.cpp is then Cast(origin, maxDistance, ...), the same
// operations in the same order (the box's frame and the direction in it worked out once, the
// three axes' slab distances in lanes), so the same answers to the bit.
class PlacedRayBox {
 public:
  PlacedRayBox() {}  // unset until placed

  void Place(const Obb& box, const glm::vec3& dir) {
    box_ = box;
    dir_[3] = 1.0f;
#if defined(__SSE2__)
    ax_[3] = ay_[3] = az_[3] = 0.0f;
#endif
    for (int k = 0; k < 3; ++k) {
      // glm::dot: (x + y) + z.
      dir_[k] = dir.x * box.axis[k].x + dir.y * box.axis[k].y + dir.z * box.axis[k].z;
#if defined(__SSE2__)
      ax_[k] = box.axis[k].x;
      ay_[k] = box.axis[k].y;
      az_[k] = box.axis[k].z;
#endif
    }
  }

  bool Cast(const glm::vec3& origin, float maxDistance, float& distance, glm::vec3& normal) const {
    constexpr float kEpsilon = 1e-6f;  // geometry.cpp's
    const glm::vec3& half = box_.half;
    float o[4];
    float t0s[4];
    float t1s[4];
#if defined(__SSE2__)
    // ToLocal: the offset's dot with each axis, an axis a lane.
    const __m128 dx = _mm_set1_ps(origin.x - box_.center.x);
    const __m128 dy = _mm_set1_ps(origin.y - box_.center.y);
    const __m128 dz = _mm_set1_ps(origin.z - box_.center.z);
    const __m128 local =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, _mm_loadu_ps(ax_)), _mm_mul_ps(dy, _mm_loadu_ps(ay_))),
                   _mm_mul_ps(dz, _mm_loadu_ps(az_)));
    const __m128 h = _mm_setr_ps(half.x, half.y, half.z, 1.0f);
    const __m128 d = _mm_loadu_ps(dir_);
    _mm_storeu_ps(o, local);
    _mm_storeu_ps(t0s, _mm_div_ps(_mm_sub_ps(_mm_xor_ps(h, _mm_set1_ps(-0.0f)), local), d));
    _mm_storeu_ps(t1s, _mm_div_ps(_mm_sub_ps(h, local), d));
#else
    const glm::vec3 offset = origin - box_.center;
    for (int i = 0; i < 3; ++i) {
      o[i] = offset.x * box_.axis[i].x + offset.y * box_.axis[i].y + offset.z * box_.axis[i].z;
      t0s[i] = (-half[i] - o[i]) / dir_[i];
      t1s[i] = (half[i] - o[i]) / dir_[i];
    }
#endif
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(dir_[i]) < kEpsilon) {
        if (o[i] < -half[i] || o[i] > half[i]) return false;
        continue;
      }
      float t0 = t0s[i];
      float t1 = t1s[i];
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
    normal = box_.axis[enterAxis] * enterSign;
    return true;
  }

 private:
  Obb box_;
  float dir_[4];  // the direction in the box's frame
#if defined(__SSE2__)
  float ax_[4], ay_[4], az_[4];  // the axes' x, y and z parts
#endif
};

}  // namespace engine::physics::detail
