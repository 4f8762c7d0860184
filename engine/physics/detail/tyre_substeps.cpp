/*
 * Advances wheel spin and vehicle velocities through tyre sub-steps, either one wheel at a time in
 * SubstepWheel or with several vehicles side by side in vector lanes. SubstepVehicles picks the
 * instruction set; on the lane path it gathers vehicles into groups of eight, has sse2::Run or
 * avx2::Run step them, and scatters the results back. Within a vehicle the order of wheels and
 * sub-steps is fixed, because each wheel changes the velocities the next one reads. Arithmetic
 * changed in SubstepWheel must change in the lane code too, or the lane sets stop agreeing.
 */
#include "engine/physics/detail/tyre_substeps.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// The AVX2 code relies on GCC and Clang features: per-function target options and
// __builtin_cpu_supports. Other compilers stay on SSE2 or scalar code.
#define NF_TYRE_AVX2 1
#include <immintrin.h>
#endif

namespace engine::physics::detail {
namespace {

// Zero gives 0, where std::copysign would pick a side.
float SignOf(float v) {
  return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

void SubstepWheel(VehicleStep& s, WheelContact& c) {
  const float h = s.h;
  const float radius = c.radius;
  // Velocity of the contact point, read afresh for each wheel because the wheel before may have
  // changed s.v and s.w.
  const glm::vec3 vp = s.v + glm::cross(s.w, c.arm);
  const float vf = glm::dot(vp, c.forward);
  const float vs = glm::dot(vp, c.side);
  // The floor of 1 keeps the slip ratios finite as the vehicle comes to rest.
  const float reference = std::max(std::abs(vf), 1.0f);

  // Along the wheel: spin and tyre force solved together (implicit in the spin).
  const float muF = c.muF;
  // Force per unit of slip speed: the force reaches muF when the slip speed is peakF times the
  // reference. peakF must not be zero.
  const float k = muF / (c.peakF * reference);
  const float drive = c.motor - c.damping * c.spin;
  const float spin0 = c.spin;
  // Puts fx = k * (spin * radius - vf) into the spin equation and solves for the new spin, so a
  // stiff tyre does not overshoot. With inertiaPerStep 100, spin0 20, torque 100, k 400, vf 10 and
  // radius 0.5, spin is (2000 + 100 + 2000) / 200 = 20.5 and fx is 400 * (10.25 - 10) = 100.
  auto solve = [&](float torque, float& spin, float& fx) {
    spin = (c.inertiaPerStep * spin0 + torque + k * vf * radius) /
           (c.inertiaPerStep + k * radius * radius);
    fx = k * (spin * radius - vf);
    // Past the grip limit the force no longer depends on spin, so it is held at muF with its sign
    // and the spin is stepped again from spin0 with that constant force.
    if (std::abs(fx) > muF) {
      fx = std::copysign(muF, fx);
      spin = spin0 + h * (torque - fx * radius) / c.inertia;
    }
  };
  float spin = 0.0f;
  float fx = 0.0f;
  const float brake = c.brake;
  if (brake <= 0.0f) {
    solve(drive, spin, fx);
  } else {
    // The force on a wheel that does not turn: the same law with spin 0, held within the grip.
    const float lockedForce = std::clamp(-k * vf, -muF, muF);
    const float unlocking = drive - lockedForce * radius;
    // A stopped wheel stays locked while the brake can hold the torque trying to turn it. With k
    // 400, vf 1, radius 0.3, no drive and muF above 400, the locked force is -400 and the torque
    // 120, so a brake of 500 holds.
    if (spin0 == 0.0f && std::abs(unlocking) <= brake) {
      spin = 0.0f;
      fx = lockedForce;
    } else {
      // The brake opposes the spin, or for a stopped wheel the torque that overcomes it. That
      // torque exceeds a positive brake here, so the sign is not 0.
      const float sense = spin0 != 0.0f ? SignOf(spin0) : SignOf(unlocking);
      solve(drive - sense * brake, spin, fx);
      // A brake can stop the wheel but not turn it backwards: a solution that crosses zero becomes
      // a locked wheel for this sub-step.
      if (spin * sense < 0.0f) {
        spin = 0.0f;
        fx = lockedForce;
      }
    }
  }

  // Across the wheel: never more than what stops the sideways slide in this sub-step.
  float fy = -c.muS * std::clamp(vs / (c.peakS * reference), -1.0f, 1.0f);
  // The force that brings sharedMass from vs to rest in one sub-step: 300 at 0.1 with h 0.01 gives
  // 3000. A larger one would reverse the slide and make it jitter.
  const float stop = s.sharedMass * std::abs(vs) / h;
  fy = std::clamp(fy, -stop, stop);
  // Both together stay within the tyre's grip.
  const float limit = c.limit;
  const float total = std::sqrt(fx * fx + fy * fy);
  // Scales both parts alike, so the direction of the force is kept: 3000 and 4000 under a limit of
  // 4000 become 2400 and 3200.
  if (total > limit && total > 0.0f) {
    fx *= limit / total;
    fy *= limit / total;
  }

  const glm::vec3 impulse = (c.normalLoad + c.forward * fx + c.side * fy) * h;
  s.v += impulse * s.invMass;
  s.w += s.invInertia * glm::cross(c.arm, impulse);
  c.spin = spin;
  c.vf = vf;
  c.vs = vs;
  c.reference = reference;
}

#if defined(__SSE2__)

// Four lanes of SSE2.
namespace sse2 {

// The operations StepPack is written in, so one template serves each register width. Load and
// Store need aligned addresses, which the alignas(32) of the lane structs provides.
struct Pack4 {
  using P = __m128;
  static constexpr int kWidth = 4;
  static P Load(const float* f) { return _mm_load_ps(f); }
  static void Store(float* f, P v) { _mm_store_ps(f, v); }
  static P Set(float x) { return _mm_set1_ps(x); }
  static P Zero() { return _mm_setzero_ps(); }
  static P Add(P a, P b) { return _mm_add_ps(a, b); }
  static P Sub(P a, P b) { return _mm_sub_ps(a, b); }
  static P Mul(P a, P b) { return _mm_mul_ps(a, b); }
  static P Div(P a, P b) { return _mm_div_ps(a, b); }
  static P Sqrt(P a) { return _mm_sqrt_ps(a); }
  // The operands are swapped because the instruction returns its second one on a tie or a NaN,
  // while std::max returns its first.
  static P Max(P a, P b) { return _mm_max_ps(b, a); }  // std::max(a, b)
  static P Lt(P a, P b) { return _mm_cmplt_ps(a, b); }
  static P Le(P a, P b) { return _mm_cmple_ps(a, b); }
  static P Gt(P a, P b) { return _mm_cmpgt_ps(a, b); }
  static P Eq(P a, P b) { return _mm_cmpeq_ps(a, b); }
  static P Neq(P a, P b) { return _mm_cmpneq_ps(a, b); }
  static P And(P a, P b) { return _mm_and_ps(a, b); }
  static P Or(P a, P b) { return _mm_or_ps(a, b); }
  static P Xor(P a, P b) { return _mm_xor_ps(a, b); }
  static P AndNot(P a, P b) { return _mm_andnot_ps(a, b); }  // ~a & b
  // Works bit by bit, so each lane of the mask must be all ones or all zeros, as comparisons give.
  static P Select(P mask, P yes, P no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
  }
  static int Mask(P mask) { return _mm_movemask_ps(mask); }
};

#include "engine/physics/detail/tyre_lanes.inl"

void Run(std::span<TyreLanes> groups, int maxSteps, int maxGrounded) {
  // Every group's wheel i before wheel i + 1: the groups' dependency chains overlap.
  for (int step = 0; step < maxSteps; ++step) {
    for (int i = 0; i < maxGrounded; ++i) {
      for (TyreLanes& g : groups) {
        StepPack<Pack4>(g, 0, step, i);
        // Lanes 4 to 7 are skipped when they hold no vehicle. With five vehicles both halves run,
        // and lanes 5 to 7 compute on quiet values.
        if (g.used > 4) StepPack<Pack4>(g, 4, step, i);
      }
    }
  }
}

}  // namespace sse2

#if defined(NF_TYRE_AVX2)

// Eight lanes of AVX2 (no FMA: each product is rounded as in the scalar code), and four for a group
// of up to four vehicles; only these functions use its instructions, and only on a processor that
// has them.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace avx2 {

// The comparison predicates give the scalar operators' answers for NaN too: false for all but Neq,
// which is true.
struct Pack8 {
  using P = __m256;
  static constexpr int kWidth = 8;
  static P Load(const float* f) { return _mm256_load_ps(f); }
  static void Store(float* f, P v) { _mm256_store_ps(f, v); }
  static P Set(float x) { return _mm256_set1_ps(x); }
  static P Zero() { return _mm256_setzero_ps(); }
  static P Add(P a, P b) { return _mm256_add_ps(a, b); }
  static P Sub(P a, P b) { return _mm256_sub_ps(a, b); }
  static P Mul(P a, P b) { return _mm256_mul_ps(a, b); }
  static P Div(P a, P b) { return _mm256_div_ps(a, b); }
  static P Sqrt(P a) { return _mm256_sqrt_ps(a); }
  static P Max(P a, P b) { return _mm256_max_ps(b, a); }  // std::max(a, b)
  static P Lt(P a, P b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
  static P Le(P a, P b) { return _mm256_cmp_ps(a, b, _CMP_LE_OS); }
  static P Gt(P a, P b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
  static P Eq(P a, P b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  static P Neq(P a, P b) { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }
  static P And(P a, P b) { return _mm256_and_ps(a, b); }
  static P Or(P a, P b) { return _mm256_or_ps(a, b); }
  static P Xor(P a, P b) { return _mm256_xor_ps(a, b); }
  static P AndNot(P a, P b) { return _mm256_andnot_ps(a, b); }  // ~a & b
  // Looks only at the top bit of each mask lane, which for comparison masks gives the same result
  // as the bitwise SSE2 form.
  static P Select(P mask, P yes, P no) { return _mm256_blendv_ps(no, yes, mask); }
  static int Mask(P mask) { return _mm256_movemask_ps(mask); }
};

// Kept apart from sse2::Pack4 so that the StepPack built on it is a separate function, compiled
// for AVX2, and cannot be merged with the one that must run on older processors.
struct Pack4 {
  using P = __m128;
  static constexpr int kWidth = 4;
  static P Load(const float* f) { return _mm_load_ps(f); }
  static void Store(float* f, P v) { _mm_store_ps(f, v); }
  static P Set(float x) { return _mm_set1_ps(x); }
  static P Zero() { return _mm_setzero_ps(); }
  static P Add(P a, P b) { return _mm_add_ps(a, b); }
  static P Sub(P a, P b) { return _mm_sub_ps(a, b); }
  static P Mul(P a, P b) { return _mm_mul_ps(a, b); }
  static P Div(P a, P b) { return _mm_div_ps(a, b); }
  static P Sqrt(P a) { return _mm_sqrt_ps(a); }
  static P Max(P a, P b) { return _mm_max_ps(b, a); }  // std::max(a, b)
  static P Lt(P a, P b) { return _mm_cmp_ps(a, b, _CMP_LT_OS); }
  static P Le(P a, P b) { return _mm_cmp_ps(a, b, _CMP_LE_OS); }
  static P Gt(P a, P b) { return _mm_cmp_ps(a, b, _CMP_GT_OS); }
  static P Eq(P a, P b) { return _mm_cmp_ps(a, b, _CMP_EQ_OQ); }
  static P Neq(P a, P b) { return _mm_cmp_ps(a, b, _CMP_NEQ_UQ); }
  static P And(P a, P b) { return _mm_and_ps(a, b); }
  static P Or(P a, P b) { return _mm_or_ps(a, b); }
  static P Xor(P a, P b) { return _mm_xor_ps(a, b); }
  static P AndNot(P a, P b) { return _mm_andnot_ps(a, b); }  // ~a & b
  static P Select(P mask, P yes, P no) { return _mm_blendv_ps(no, yes, mask); }
  static int Mask(P mask) { return _mm_movemask_ps(mask); }
};

#include "engine/physics/detail/tyre_lanes.inl"

// The same nesting as sse2::Run: groups may be innermost because they are independent, while steps
// and wheels must keep their order.
void Run(std::span<TyreLanes> groups, int maxSteps, int maxGrounded) {
  for (int step = 0; step < maxSteps; ++step) {
    for (int i = 0; i < maxGrounded; ++i) {
      for (TyreLanes& g : groups) {
        if (g.used > 4) {
          StepPack<Pack8>(g, 0, step, i);
        } else {
          StepPack<Pack4>(g, 0, step, i);
        }
      }
    }
  }
}

}  // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // NF_TYRE_AVX2

namespace {

// Vectors are stored by component, so one load fetches the same component for neighbouring
// vehicles.
void Put(float (&f)[3][kTyreLanes], int lane, const glm::vec3& v) {
  for (int k = 0; k < 3; ++k) f[k][lane] = v[k];
}
glm::vec3 Get(const float (&f)[3][kTyreLanes], int lane) {
  return {f[0][lane], f[1][lane], f[2][lane]};
}

// Copies only what the sub-steps use; contact point, normal and load stay behind in the
// WheelContact.
void Gather(TyreLanes& g, int lane, const VehicleStep& s) {
  Put(g.v, lane, s.v);
  Put(g.w, lane, s.w);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) g.invInertia[c][r][lane] = s.invInertia[c][r];
  g.invMass[lane] = s.invMass;
  g.h[lane] = s.h;
  g.sharedMass[lane] = s.sharedMass;
  // Counts this small convert to float exactly, so comparing them in the lanes is as good as
  // comparing integers.
  g.steps[lane] = static_cast<float>(s.steps);
  g.grounded[lane] = static_cast<float>(s.grounded);
  for (int i = 0; i < s.grounded; ++i) {
    const WheelContact& c = s.contacts[i];
    SlotLanes& l = g.slots[i];
    Put(l.arm, lane, c.arm);
    Put(l.forward, lane, c.forward);
    Put(l.side, lane, c.side);
    Put(l.normalLoad, lane, c.normalLoad);
    l.radius[lane] = c.radius;
    l.inertia[lane] = c.inertia;
    l.inertiaPerStep[lane] = c.inertiaPerStep;
    l.motor[lane] = c.motor;
    l.damping[lane] = c.damping;
    l.brake[lane] = c.brake;
    l.muF[lane] = c.muF;
    l.peakF[lane] = c.peakF;
    l.muS[lane] = c.muS;
    l.peakS[lane] = c.peakS;
    l.limit[lane] = c.limit;
    l.spin[lane] = c.spin;
  }
}

// Values that keep the arithmetic of a lane without a vehicle, or of a slot without a
// wheel, finite (a pack computes all its lanes; the inactive ones keep their state).
void QuietLane(TyreLanes& g, int lane) {
  for (int k = 0; k < 3; ++k) g.v[k][lane] = g.w[k][lane] = 0.0f;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) g.invInertia[c][r][lane] = 0.0f;
  // h is a divisor in the sideways limit, so it must not be zero even in an idle lane.
  g.invMass[lane] = g.h[lane] = g.sharedMass[lane] = 1.0f;
  // With no steps and no grounded wheels, the lane is inactive throughout.
  g.steps[lane] = g.grounded[lane] = 0.0f;
}

void QuietSlot(SlotLanes& l, int lane) {
  for (int k = 0; k < 3; ++k)
    l.arm[k][lane] = l.forward[k][lane] = l.side[k][lane] = l.normalLoad[k][lane] = 1.0f;
  // Inertia, peakF and peakS are among the divisors, so ones rather than zeros avoid infinities
  // and NaNs.
  for (float* f : {l.radius, l.inertia, l.inertiaPerStep, l.motor, l.damping, l.muF, l.peakF, l.muS,
                   l.peakS, l.limit, l.spin, l.vf, l.vs, l.reference})
    f[lane] = 1.0f;
  // Zero is the case without braking; a one would count the empty slot as a braked wheel.
  l.brake[lane] = 0.0f;
}

// The inverse of Gather for what the sub-steps change: the velocities, and each grounded wheel's
// spin and last ground speeds.
void Scatter(const TyreLanes& g, int lane, VehicleStep& s) {
  s.v = Get(g.v, lane);
  s.w = Get(g.w, lane);
  for (int i = 0; i < s.grounded; ++i) {
    const SlotLanes& l = g.slots[i];
    WheelContact& c = s.contacts[i];
    c.spin = l.spin[lane];
    c.vf = l.vf[lane];
    c.vs = l.vs[lane];
    c.reference = l.reference[lane];
  }
}

bool HasAvx2() {
#if defined(NF_TYRE_AVX2)
  // Static, so the processor is asked once.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace

#endif  // __SSE2__

bool HasTyreLaneSet(TyreLaneSet set) {
  switch (set) {
    case TyreLaneSet::kBest:
    case TyreLaneSet::kScalar:
      return true;
#if defined(__SSE2__)
    case TyreLaneSet::kSse2:
      return true;
    case TyreLaneSet::kAvx2:
      return HasAvx2();
#else
    default:
      return false;
#endif
  }
  return false;
}

// Vehicles may differ in sub-steps and grounded wheels: the loops run to the largest counts and
// each vehicle sits out what it lacks. An empty span does nothing.
void SubstepVehicles(std::span<VehicleStep> vehicles, std::vector<TyreLanes>& lanes,
                     TyreLaneSet set) {
  int maxSteps = 0;
  int maxGrounded = 0;
  for (const VehicleStep& s : vehicles) {
    maxSteps = std::max(maxSteps, s.steps);
    maxGrounded = std::max(maxGrounded, s.grounded);
  }
#if defined(__SSE2__)
  if (set == TyreLaneSet::kBest) set = HasAvx2() ? TyreLaneSet::kAvx2 : TyreLaneSet::kSse2;
  // A request for AVX2 on a processor without it falls back to SSE2 instead of running unsupported
  // instructions.
  if (set == TyreLaneSet::kAvx2 && !HasAvx2()) set = TyreLaneSet::kSse2;
#else
  set = TyreLaneSet::kScalar;
  (void)lanes;  // lanes need SSE2
#endif
  if (set == TyreLaneSet::kScalar) {
    for (int step = 0; step < maxSteps; ++step) {
      for (int i = 0; i < maxGrounded; ++i) {
        for (VehicleStep& s : vehicles) {
          // Skips vehicles that have finished their sub-steps or have fewer grounded wheels than
          // the longest.
          if (step < s.steps && i < s.grounded) SubstepWheel(s, s.contacts[i]);
        }
      }
    }
    return;
  }
#if defined(__SSE2__)
  // Rounds up: 11 vehicles give 18 / 8 = 2 groups, the second with 3 lanes used.
  const std::size_t groups = (vehicles.size() + kTyreLanes - 1) / kTyreLanes;
  // Only grows, so a smaller later call reuses the storage.
  if (lanes.size() < groups) lanes.resize(groups);
  for (std::size_t gi = 0; gi < groups; ++gi) {
    TyreLanes& g = lanes[gi];
    const std::size_t first = gi * kTyreLanes;
    g.used = static_cast<int>(std::min<std::size_t>(kTyreLanes, vehicles.size() - first));
    for (int j = 0; j < kTyreLanes; ++j) {
      int grounded = 0;
      if (j < g.used) {
        const VehicleStep& s = vehicles[first + static_cast<std::size_t>(j)];
        Gather(g, j, s);
        grounded = s.grounded;
      } else {
        QuietLane(g, j);
      }
      // The storage still holds values from earlier calls, so slots up to maxGrounded are made
      // quiet. With a maximum of 4, a vehicle with 3 wheels gets slot 3 quieted and an empty lane
      // gets slots 0 to 3.
      for (int i = grounded; i < maxGrounded; ++i) QuietSlot(g.slots[i], j);
    }
  }
  // Covers this call's groups only, as the vector may be longer from an earlier call. It must be
  // taken after the resize, which can move the storage.
  const std::span<TyreLanes> used(lanes.data(), groups);
#if defined(NF_TYRE_AVX2)
  if (set == TyreLaneSet::kAvx2) {
    avx2::Run(used, maxSteps, maxGrounded);
  } else {
    sse2::Run(used, maxSteps, maxGrounded);
  }
#else
  sse2::Run(used, maxSteps, maxGrounded);
#endif
  for (std::size_t v = 0; v < vehicles.size(); ++v)
    Scatter(lanes[v / kTyreLanes], static_cast<int>(v % kTyreLanes), vehicles[v]);
#endif
}

}  // namespace engine::physics::detail
#undef NF_TYRE_AVX2
