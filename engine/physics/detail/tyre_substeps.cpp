#include "engine/physics/detail/tyre_substeps.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::physics::detail {
namespace {

float SignOf(float v) {
  return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

void SubstepWheel(VehicleStep& s, WheelContact& c) {
  const float h = s.h;
  const float radius = c.radius;
  const glm::vec3 vp = s.v + glm::cross(s.w, c.arm);
  const float vf = glm::dot(vp, c.forward);
  const float vs = glm::dot(vp, c.side);
  const float reference = std::max(std::abs(vf), 1.0f);

  // Along the wheel: spin and tyre force solved together (implicit in the spin).
  const float muF = c.muF;
  const float k = muF / (c.peakF * reference);
  const float drive = c.motor - c.damping * c.spin;
  const float spin0 = c.spin;
  auto solve = [&](float torque, float& spin, float& fx) {
    spin = (c.inertiaPerStep * spin0 + torque + k * vf * radius) /
           (c.inertiaPerStep + k * radius * radius);
    fx = k * (spin * radius - vf);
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
    const float lockedForce = std::clamp(-k * vf, -muF, muF);
    const float unlocking = drive - lockedForce * radius;
    if (spin0 == 0.0f && std::abs(unlocking) <= brake) {
      spin = 0.0f;
      fx = lockedForce;
    } else {
      const float sense = spin0 != 0.0f ? SignOf(spin0) : SignOf(unlocking);
      solve(drive - sense * brake, spin, fx);
      if (spin * sense < 0.0f) {
        spin = 0.0f;
        fx = lockedForce;
      }
    }
  }

  // Across the wheel: never more than what stops the sideways slide in this sub-step.
  float fy = -c.muS * std::clamp(vs / (c.peakS * reference), -1.0f, 1.0f);
  const float stop = s.sharedMass * std::abs(vs) / h;
  fy = std::clamp(fy, -stop, stop);
  // Both together stay within the tyre's grip.
  const float limit = c.limit;
  const float total = std::sqrt(fx * fx + fy * fy);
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

namespace {

// Four lanes of floats. The operations below keep the scalar code's semantics lane by lane:
// std::max(a, b) is (a < b ? b : a), which is _mm_max_ps(b, a); comparisons are ordered
// except !=.
using F4 = __m128;

F4 Add(F4 a, F4 b) {
  return _mm_add_ps(a, b);
}
F4 Sub(F4 a, F4 b) {
  return _mm_sub_ps(a, b);
}
F4 Mul(F4 a, F4 b) {
  return _mm_mul_ps(a, b);
}
F4 Div(F4 a, F4 b) {
  return _mm_div_ps(a, b);
}
F4 Max(F4 a, F4 b) {
  return _mm_max_ps(b, a);
}  // std::max(a, b)
F4 Select(F4 mask, F4 yes, F4 no) {
  return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
F4 Clamp(F4 v, F4 lo, F4 hi) {  // std::clamp: v < lo ? lo : (hi < v ? hi : v)
  return Select(_mm_cmplt_ps(v, lo), lo, Select(_mm_cmplt_ps(hi, v), hi, v));
}
const F4 kSign = _mm_set1_ps(-0.0f);
F4 Abs(F4 v) {
  return _mm_andnot_ps(kSign, v);
}
F4 Neg(F4 v) {
  return _mm_xor_ps(kSign, v);
}
F4 CopySign(F4 magnitude, F4 sign) {
  return _mm_or_ps(_mm_andnot_ps(kSign, magnitude), _mm_and_ps(kSign, sign));
}
F4 SignOf4(F4 v) {
  return _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f)),
                   _mm_and_ps(_mm_cmplt_ps(v, _mm_setzero_ps()), _mm_set1_ps(-1.0f)));
}

struct V3 {
  F4 x, y, z;
};
V3 Add(const V3& a, const V3& b) {
  return {Add(a.x, b.x), Add(a.y, b.y), Add(a.z, b.z)};
}
V3 Scale(const V3& a, F4 s) {
  return {Mul(a.x, s), Mul(a.y, s), Mul(a.z, s)};
}
V3 Cross(const V3& x, const V3& y) {  // as glm::cross
  return {Sub(Mul(x.y, y.z), Mul(y.y, x.z)), Sub(Mul(x.z, y.x), Mul(y.z, x.x)),
          Sub(Mul(x.x, y.y), Mul(y.x, x.y))};
}
F4 Dot(const V3& a, const V3& b) {  // as glm::dot: (x + y) + z
  return Add(Add(Mul(a.x, b.x), Mul(a.y, b.y)), Mul(a.z, b.z));
}
V3 Select(F4 mask, const V3& yes, const V3& no) {
  return {Select(mask, yes.x, no.x), Select(mask, yes.y, no.y), Select(mask, yes.z, no.z)};
}

F4 Load(const float (&f)[4]) {
  return _mm_load_ps(f);
}
V3 Load(const float (&f)[3][4]) {
  return {Load(f[0]), Load(f[1]), Load(f[2])};
}
void Store(float (&f)[4], F4 v) {
  _mm_store_ps(f, v);
}
void Store(float (&f)[3][4], const V3& v) {
  Store(f[0], v.x);
  Store(f[1], v.y);
  Store(f[2], v.z);
}
void Put(float (&f)[3][4], int lane, const glm::vec3& v) {
  for (int k = 0; k < 3; ++k) f[k][lane] = v[k];
}
glm::vec3 Get(const float (&f)[3][4], int lane) {
  return {f[0][lane], f[1][lane], f[2][lane]};
}

void Gather(TyreLanes& g, int lane, const VehicleStep& s) {
  Put(g.v, lane, s.v);
  Put(g.w, lane, s.w);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) g.invInertia[c][r][lane] = s.invInertia[c][r];
  g.invMass[lane] = s.invMass;
  g.h[lane] = s.h;
  g.sharedMass[lane] = s.sharedMass;
  g.steps[lane] = s.steps;
  g.grounded[lane] = s.grounded;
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

// SubstepWheel in four lanes; lanes outside `active` keep their state.
void SubstepLanes(TyreLanes& g, SlotLanes& l, F4 active) {
  const F4 zero = _mm_setzero_ps();
  const F4 one = _mm_set1_ps(1.0f);
  const F4 h = Load(g.h);
  const F4 radius = Load(l.radius);
  const V3 v = Load(g.v);
  const V3 w = Load(g.w);
  const V3 arm = Load(l.arm);
  const V3 vp = Add(v, Cross(w, arm));
  const F4 vf = Dot(vp, Load(l.forward));
  const F4 vs = Dot(vp, Load(l.side));
  const F4 reference = Max(Abs(vf), one);

  const F4 muF = Load(l.muF);
  const F4 k = Div(muF, Mul(Load(l.peakF), reference));
  const F4 spin0 = Load(l.spin);
  const F4 drive = Sub(Load(l.motor), Mul(Load(l.damping), spin0));
  const F4 brake = Load(l.brake);
  const F4 noBrake = _mm_cmple_ps(brake, zero);
  const F4 lockedForce = Clamp(Mul(Neg(k), vf), Neg(muF), muF);
  const F4 unlocking = Sub(drive, Mul(lockedForce, radius));
  const F4 spinNonZero = _mm_cmpneq_ps(spin0, zero);
  const F4 sense = Select(spinNonZero, SignOf4(spin0), SignOf4(unlocking));
  const F4 torque = Select(noBrake, drive, Sub(drive, Mul(sense, brake)));
  // solve(torque)
  const F4 ips = Load(l.inertiaPerStep);
  F4 spin = Div(Add(Add(Mul(ips, spin0), torque), Mul(Mul(k, vf), radius)),
                Add(ips, Mul(Mul(k, radius), radius)));
  F4 fx = Mul(k, Sub(Mul(spin, radius), vf));
  const F4 saturated = _mm_cmpgt_ps(Abs(fx), muF);
  const F4 fxSat = CopySign(muF, fx);
  const F4 spinSat = Add(spin0, Div(Mul(h, Sub(torque, Mul(fxSat, radius))), Load(l.inertia)));
  fx = Select(saturated, fxSat, fx);
  spin = Select(saturated, spinSat, spin);
  // The brake holds a stopped wheel, and stops one it would turn backwards.
  const F4 held = _mm_and_ps(_mm_cmpeq_ps(spin0, zero), _mm_cmple_ps(Abs(unlocking), brake));
  const F4 reversed = _mm_cmplt_ps(Mul(spin, sense), zero);
  const F4 locked = _mm_andnot_ps(noBrake, _mm_or_ps(held, reversed));
  spin = Select(locked, zero, spin);
  fx = Select(locked, lockedForce, fx);

  F4 fy = Mul(Neg(Load(l.muS)), Clamp(Div(vs, Mul(Load(l.peakS), reference)), Neg(one), one));
  const F4 stop = Div(Mul(Load(g.sharedMass), Abs(vs)), h);
  fy = Clamp(fy, Neg(stop), stop);
  const F4 limit = Load(l.limit);
  const F4 total = _mm_sqrt_ps(Add(Mul(fx, fx), Mul(fy, fy)));
  const F4 over = _mm_and_ps(_mm_cmpgt_ps(total, limit), _mm_cmpgt_ps(total, zero));
  const F4 share = Div(limit, total);
  fx = Select(over, Mul(fx, share), fx);
  fy = Select(over, Mul(fy, share), fy);

  const V3 impulse =
      Scale(Add(Add(Load(l.normalLoad), Scale(Load(l.forward), fx)), Scale(Load(l.side), fy)), h);
  const V3 nv = Add(v, Scale(impulse, Load(g.invMass)));
  const V3 t = Cross(arm, impulse);
  auto m = [&](int c, int r) { return Load(g.invInertia[c][r]); };
  const V3 dw{Add(Add(Mul(m(0, 0), t.x), Mul(m(1, 0), t.y)), Mul(m(2, 0), t.z)),
              Add(Add(Mul(m(0, 1), t.x), Mul(m(1, 1), t.y)), Mul(m(2, 1), t.z)),
              Add(Add(Mul(m(0, 2), t.x), Mul(m(1, 2), t.y)), Mul(m(2, 2), t.z))};
  Store(g.v, Select(active, nv, v));
  Store(g.w, Select(active, Add(w, dw), w));
  Store(l.spin, Select(active, spin, spin0));
  Store(l.vf, Select(active, vf, Load(l.vf)));
  Store(l.vs, Select(active, vs, Load(l.vs)));
  Store(l.reference, Select(active, reference, Load(l.reference)));
}

// Values that keep the unused lanes' arithmetic finite.
void Quiet(TyreLanes& g) {
  std::fill_n(&g.v[0][0], sizeof g.v / sizeof(float), 0.0f);
  std::fill_n(&g.w[0][0], sizeof g.w / sizeof(float), 0.0f);
  std::fill_n(&g.invInertia[0][0][0], sizeof g.invInertia / sizeof(float), 0.0f);
  for (int j = 0; j < 4; ++j) {
    g.invMass[j] = g.h[j] = g.sharedMass[j] = 1.0f;
    g.steps[j] = g.grounded[j] = 0;
  }
  for (SlotLanes& l : g.slots) {
    float* f = &l.arm[0][0];
    std::fill(f, f + sizeof(SlotLanes) / sizeof(float), 1.0f);
  }
}

}  // namespace

void SubstepVehicles(std::span<VehicleStep> vehicles, std::vector<TyreLanes>& lanes) {
  const std::size_t groups = (vehicles.size() + 3) / 4;
  if (lanes.size() < groups) lanes.resize(groups);
  int maxSteps = 0;
  int maxGrounded = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    TyreLanes& group = lanes[g];
    Quiet(group);
    for (std::size_t j = 0; j < 4 && 4 * g + j < vehicles.size(); ++j) {
      const VehicleStep& s = vehicles[4 * g + j];
      Gather(group, static_cast<int>(j), s);
      maxSteps = std::max(maxSteps, s.steps);
      maxGrounded = std::max(maxGrounded, s.grounded);
    }
  }
  // Every group's wheel i before wheel i + 1: the groups' dependency chains overlap.
  for (int step = 0; step < maxSteps; ++step) {
    for (int i = 0; i < maxGrounded; ++i) {
      for (std::size_t g = 0; g < groups; ++g) {
        TyreLanes& group = lanes[g];
        const __m128i steps = _mm_load_si128(reinterpret_cast<const __m128i*>(group.steps));
        const __m128i grounded = _mm_load_si128(reinterpret_cast<const __m128i*>(group.grounded));
        const __m128i on = _mm_and_si128(_mm_cmpgt_epi32(steps, _mm_set1_epi32(step)),
                                         _mm_cmpgt_epi32(grounded, _mm_set1_epi32(i)));
        SubstepLanes(group, group.slots[i], _mm_castsi128_ps(on));
      }
    }
  }
  for (std::size_t v = 0; v < vehicles.size(); ++v)
    Scatter(lanes[v / 4], static_cast<int>(v % 4), vehicles[v]);
}

#else

void SubstepVehicles(std::span<VehicleStep> vehicles, std::vector<TyreLanes>&) {
  int maxSteps = 0;
  int maxGrounded = 0;
  for (const VehicleStep& s : vehicles) {
    maxSteps = std::max(maxSteps, s.steps);
    maxGrounded = std::max(maxGrounded, s.grounded);
  }
  for (int step = 0; step < maxSteps; ++step) {
    for (int i = 0; i < maxGrounded; ++i) {
      for (VehicleStep& s : vehicles) {
        if (step < s.steps && i < s.grounded) SubstepWheel(s, s.contacts[i]);
      }
    }
  }
}

#endif

}  // namespace engine::physics::detail
