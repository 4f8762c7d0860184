// (No include guard: included once per instruction set.)
// The lanes' tyre sub-step, written once over a pack L (four or eight floats and their
// operations) and included by tyre_substeps.cpp inside each instruction set's namespace, so
// that each copy is compiled for that set's instructions. Lane by lane it does what
// SubstepWheel does: std::max(a, b) is L::Max(a, b), std::clamp(v, lo, hi) is
// v < lo ? lo : (hi < v ? hi : v), comparisons are ordered except Neq; every mask is a lane's
// all-ones or all-zeros.

template <class L>
struct V3 {
  typename L::P x, y, z;
};

template <class L>
typename L::P Ld(const float (&f)[kTyreLanes], int at) {
  return L::Load(f + at);
}
template <class L>
V3<L> Ld3(const float (&f)[3][kTyreLanes], int at) {
  return {L::Load(f[0] + at), L::Load(f[1] + at), L::Load(f[2] + at)};
}
template <class L>
void St(float (&f)[kTyreLanes], int at, typename L::P v) {
  L::Store(f + at, v);
}
template <class L>
void St3(float (&f)[3][kTyreLanes], int at, const V3<L>& v) {
  L::Store(f[0] + at, v.x);
  L::Store(f[1] + at, v.y);
  L::Store(f[2] + at, v.z);
}

template <class L>
V3<L> Add3(const V3<L>& a, const V3<L>& b) {
  return {L::Add(a.x, b.x), L::Add(a.y, b.y), L::Add(a.z, b.z)};
}
template <class L>
V3<L> Scale(const V3<L>& a, typename L::P s) {
  return {L::Mul(a.x, s), L::Mul(a.y, s), L::Mul(a.z, s)};
}
template <class L>
V3<L> Cross(const V3<L>& x, const V3<L>& y) {  // as glm::cross
  return {L::Sub(L::Mul(x.y, y.z), L::Mul(y.y, x.z)), L::Sub(L::Mul(x.z, y.x), L::Mul(y.z, x.x)),
          L::Sub(L::Mul(x.x, y.y), L::Mul(y.x, x.y))};
}
template <class L>
typename L::P Dot(const V3<L>& a, const V3<L>& b) {  // as glm::dot: (x + y) + z
  return L::Add(L::Add(L::Mul(a.x, b.x), L::Mul(a.y, b.y)), L::Mul(a.z, b.z));
}
template <class L>
V3<L> Select3(typename L::P mask, const V3<L>& yes, const V3<L>& no) {
  return {L::Select(mask, yes.x, no.x), L::Select(mask, yes.y, no.y), L::Select(mask, yes.z, no.z)};
}

template <class L>
typename L::P Clamp(typename L::P v, typename L::P lo, typename L::P hi) {
  return L::Select(L::Lt(v, lo), lo, L::Select(L::Lt(hi, v), hi, v));
}
template <class L>
typename L::P Abs(typename L::P v) {
  return L::AndNot(L::Set(-0.0f), v);
}
template <class L>
typename L::P Neg(typename L::P v) {
  return L::Xor(L::Set(-0.0f), v);
}
template <class L>
typename L::P CopySign(typename L::P magnitude, typename L::P sign) {
  const typename L::P bit = L::Set(-0.0f);
  return L::Or(L::AndNot(bit, magnitude), L::And(bit, sign));
}
template <class L>
typename L::P SignOf(typename L::P v) {
  const typename L::P zero = L::Zero();
  return L::Or(L::And(L::Gt(v, zero), L::Set(1.0f)), L::And(L::Lt(v, zero), L::Set(-1.0f)));
}

// SubstepWheel for the lanes [at, at + L::kWidth) of slot `l`; lanes outside `active` keep
// their state (kAll: every lane is active; kFree: no active lane brakes, so none is held or
// stopped by its brake).
template <class L, bool kAll, bool kFree>
void SubstepPack(TyreLanes& g, SlotLanes& l, int at, typename L::P active) {
  using P = typename L::P;
  const P zero = L::Zero();
  const P one = L::Set(1.0f);
  const P h = Ld<L>(g.h, at);
  const P radius = Ld<L>(l.radius, at);
  const V3<L> v = Ld3<L>(g.v, at);
  const V3<L> w = Ld3<L>(g.w, at);
  const V3<L> arm = Ld3<L>(l.arm, at);
  const V3<L> vp = Add3<L>(v, Cross<L>(w, arm));
  const P vf = Dot<L>(vp, Ld3<L>(l.forward, at));
  const P vs = Dot<L>(vp, Ld3<L>(l.side, at));
  const P reference = L::Max(Abs<L>(vf), one);

  const P muF = Ld<L>(l.muF, at);
  const P k = L::Div(muF, L::Mul(Ld<L>(l.peakF, at), reference));
  const P spin0 = Ld<L>(l.spin, at);
  const P drive = L::Sub(Ld<L>(l.motor, at), L::Mul(Ld<L>(l.damping, at), spin0));
  const P brake = Ld<L>(l.brake, at);
  const P noBrake = L::Le(brake, zero);
  P lockedForce = zero;
  P unlocking = zero;
  P sense = zero;
  P torque = drive;
  if constexpr (!kFree) {
    lockedForce = Clamp<L>(L::Mul(Neg<L>(k), vf), Neg<L>(muF), muF);
    unlocking = L::Sub(drive, L::Mul(lockedForce, radius));
    const P spinNonZero = L::Neq(spin0, zero);
    sense = L::Select(spinNonZero, SignOf<L>(spin0), SignOf<L>(unlocking));
    torque = L::Select(noBrake, drive, L::Sub(drive, L::Mul(sense, brake)));
  }
  // solve(torque)
  const P ips = Ld<L>(l.inertiaPerStep, at);
  P spin = L::Div(L::Add(L::Add(L::Mul(ips, spin0), torque), L::Mul(L::Mul(k, vf), radius)),
                  L::Add(ips, L::Mul(L::Mul(k, radius), radius)));
  P fx = L::Mul(k, L::Sub(L::Mul(spin, radius), vf));
  const P saturated = L::Gt(Abs<L>(fx), muF);
  const P fxSat = CopySign<L>(muF, fx);
  const P spinSat =
      L::Add(spin0, L::Div(L::Mul(h, L::Sub(torque, L::Mul(fxSat, radius))), Ld<L>(l.inertia, at)));
  fx = L::Select(saturated, fxSat, fx);
  spin = L::Select(saturated, spinSat, spin);
  // The brake holds a stopped wheel, and stops one it would turn backwards.
  if constexpr (!kFree) {
    const P held = L::And(L::Eq(spin0, zero), L::Le(Abs<L>(unlocking), brake));
    const P reversed = L::Lt(L::Mul(spin, sense), zero);
    const P locked = L::AndNot(noBrake, L::Or(held, reversed));
    spin = L::Select(locked, zero, spin);
    fx = L::Select(locked, lockedForce, fx);
  }

  P fy = L::Mul(Neg<L>(Ld<L>(l.muS, at)),
                Clamp<L>(L::Div(vs, L::Mul(Ld<L>(l.peakS, at), reference)), Neg<L>(one), one));
  const P stop = L::Div(L::Mul(Ld<L>(g.sharedMass, at), Abs<L>(vs)), h);
  fy = Clamp<L>(fy, Neg<L>(stop), stop);
  const P limit = Ld<L>(l.limit, at);
  const P total = L::Sqrt(L::Add(L::Mul(fx, fx), L::Mul(fy, fy)));
  const P over = L::And(L::Gt(total, limit), L::Gt(total, zero));
  const P share = L::Div(limit, total);
  fx = L::Select(over, L::Mul(fx, share), fx);
  fy = L::Select(over, L::Mul(fy, share), fy);

  const V3<L> impulse =
      Scale<L>(Add3<L>(Add3<L>(Ld3<L>(l.normalLoad, at), Scale<L>(Ld3<L>(l.forward, at), fx)),
                       Scale<L>(Ld3<L>(l.side, at), fy)),
               h);
  const V3<L> nv = Add3<L>(v, Scale<L>(impulse, Ld<L>(g.invMass, at)));
  const V3<L> t = Cross<L>(arm, impulse);
  const auto& m = g.invInertia;  // [column][row]
  const V3<L> dw{L::Add(L::Add(L::Mul(Ld<L>(m[0][0], at), t.x), L::Mul(Ld<L>(m[1][0], at), t.y)),
                        L::Mul(Ld<L>(m[2][0], at), t.z)),
                 L::Add(L::Add(L::Mul(Ld<L>(m[0][1], at), t.x), L::Mul(Ld<L>(m[1][1], at), t.y)),
                        L::Mul(Ld<L>(m[2][1], at), t.z)),
                 L::Add(L::Add(L::Mul(Ld<L>(m[0][2], at), t.x), L::Mul(Ld<L>(m[1][2], at), t.y)),
                        L::Mul(Ld<L>(m[2][2], at), t.z))};
  if constexpr (kAll) {
    St3<L>(g.v, at, nv);
    St3<L>(g.w, at, Add3<L>(w, dw));
    St<L>(l.spin, at, spin);
    St<L>(l.vf, at, vf);
    St<L>(l.vs, at, vs);
    St<L>(l.reference, at, reference);
  } else {
    St3<L>(g.v, at, Select3<L>(active, nv, v));
    St3<L>(g.w, at, Select3<L>(active, Add3<L>(w, dw), w));
    St<L>(l.spin, at, L::Select(active, spin, spin0));
    St<L>(l.vf, at, L::Select(active, vf, Ld<L>(l.vf, at)));
    St<L>(l.vs, at, L::Select(active, vs, Ld<L>(l.vs, at)));
    St<L>(l.reference, at, L::Select(active, reference, Ld<L>(l.reference, at)));
  }
}

// The sub-step `step` of wheel slot `slot` for the lanes [at, at + L::kWidth); nothing when
// none of them has it.
template <class L>
void StepPack(TyreLanes& g, int at, int step, int slot) {
  const typename L::P active =
      L::And(L::Gt(Ld<L>(g.steps, at), L::Set(static_cast<float>(step))),
             L::Gt(Ld<L>(g.grounded, at), L::Set(static_cast<float>(slot))));
  const int mask = L::Mask(active);
  if (mask == 0) return;
  SlotLanes& l = g.slots[slot];
  const bool free = L::Mask(L::AndNot(L::Le(Ld<L>(l.brake, at), L::Zero()), active)) == 0;
  if (mask == (1 << L::kWidth) - 1) {
    if (free) {
      SubstepPack<L, true, true>(g, l, at, active);
    } else {
      SubstepPack<L, true, false>(g, l, at, active);
    }
  } else if (free) {
    SubstepPack<L, false, true>(g, l, at, active);
  } else {
    SubstepPack<L, false, false>(g, l, at, active);
  }
}
