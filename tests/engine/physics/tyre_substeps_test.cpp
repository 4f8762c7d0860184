/*
 * Checks that stepping many vehicles' tyres together in lanes gives the same bits as stepping each
 * vehicle alone. Random vehicles are made from a fixed seed and copied; one copy goes through
 * SubstepWheel wheel by wheel, the other through SubstepVehicles, and the resulting speeds and
 * wheel states are compared. This is repeated for each lane set that is available.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/detail/tyre_substeps.h"

namespace {

using engine::physics::detail::VehicleStep;
using engine::physics::detail::WheelContact;

// memcpy, not std::bit_cast: the web build's standard library has no bit_cast.
std::uint32_t Bits(float f) {
  std::uint32_t bits = 0;
  // Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN can equal
  // itself.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Vehicles in every state the tyre model branches on: driven, coasting, braking to a lock
// or against a spinning wheel, stopped wheels, grip saturated or not, few and many wheels.
std::vector<VehicleStep> MakeVehicles(std::mt19937& rng, int count) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> pos(0.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 3);
  auto vec = [&](float scale) { return glm::vec3(unit(rng), unit(rng), unit(rng)) * scale; };
  std::vector<VehicleStep> out(static_cast<std::size_t>(count));
  for (VehicleStep& s : out) {
    s.v = vec(15.0f);
    s.w = vec(1.0f);
    s.invMass = 1.0f / (800.0f + 1000.0f * pos(rng));
    for (int c = 0; c < 3; ++c) s.invInertia[c] = vec(1e-3f);
    s.steps = 1 + static_cast<int>(14.0f * pos(rng));
    // Step counts run from 1 to 14 and all share the same 0.02 in total, so 4 steps give 0.005
    // each. Vehicles in one group therefore finish after different numbers of steps.
    s.h = 0.02f / static_cast<float>(s.steps);
    s.grounded = static_cast<int>(7.0f * pos(rng));
    // From 0 to 6 wheels are grounded; with none, dividing by 1 instead keeps the share finite.
    s.sharedMass = 1.0f / s.invMass / static_cast<float>(s.grounded > 0 ? s.grounded : 1);
    for (int i = 0; i < s.grounded; ++i) {
      WheelContact& c = s.contacts[i];
      c.arm = vec(2.0f);
      // The fixed z of 1 keeps the vector from being zero or parallel to up, so the cross product
      // below can be normalised.
      c.forward = glm::normalize(glm::vec3(unit(rng), 0.1f * unit(rng), 1.0f));
      c.side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), c.forward));
      c.load = 3000.0f * pos(rng);
      c.normalLoad = glm::vec3(0, 1, 0) * c.load;
      c.radius = 0.3f + 0.1f * pos(rng);
      c.inertia = 0.5f * 20.0f * c.radius * c.radius;
      c.inertiaPerStep = c.inertia / s.h;
      c.motor = pick(rng) == 0 ? 0.0f : 800.0f * unit(rng);
      c.damping = 0.25f;
      // Half the wheels get no brake, a quarter a weak one and a quarter a strong one.
      const int brake = pick(rng);
      c.brake = brake < 2 ? 0.0f : (brake == 2 ? 50.0f : 5000.0f);
      c.muF = (pick(rng) == 0 ? 0.05f : 1.0f) * c.load;
      c.peakF = 0.2f;
      c.muS = (pick(rng) == 0 ? 0.05f : 1.0f) * c.load;
      c.peakS = 0.15f;
      // Derived from the two grips just drawn, so it has to be set after both.
      c.limit = std::max(c.muF, c.muS);
      // A quarter of the wheels start at exactly zero, a value the random draw would hardly ever
      // give.
      c.spin = pick(rng) == 0 ? 0.0f : 40.0f * unit(rng);
    }
  }
  return out;
}

TEST(TyreSubsteps, VehiclesInLanesComeOutBitForBitAsEachStepsAlone) {
  using engine::physics::detail::TyreLaneSet;
  for (const TyreLaneSet set :
       {TyreLaneSet::kBest, TyreLaneSet::kScalar, TyreLaneSet::kSse2, TyreLaneSet::kAvx2}) {
    // A lane set that is not available here is skipped and does not fail the test.
    if (!engine::physics::detail::HasTyreLaneSet(set)) continue;
    SCOPED_TRACE(testing::Message() << "lane set " << static_cast<int>(set));
    // Seeded anew for each lane set, so all of them face the same vehicles.
    std::mt19937 rng(5);
    // Kept across rounds, so a call also meets a buffer last used for another number of vehicles.
    std::vector<engine::physics::detail::TyreLanes> buffer;
    for (int round = 0; round < 300; ++round) {
      const int count = 1 + round % 19;  // full and partial groups of eight and of four
      std::vector<VehicleStep> lanes = MakeVehicles(rng, count);
      std::vector<VehicleStep> alone = lanes;
      for (VehicleStep& s : alone) {
        // All wheels take one substep before any takes the next. They act on the same vehicle
        // state, so another order could change the bits.
        for (int step = 0; step < s.steps; ++step) {
          for (int i = 0; i < s.grounded; ++i)
            engine::physics::detail::SubstepWheel(s, s.contacts[i]);
        }
      }
      engine::physics::detail::SubstepVehicles(lanes, buffer, set);
      for (int j = 0; j < count; ++j) {
        const VehicleStep& a = alone[static_cast<std::size_t>(j)];
        const VehicleStep& b = lanes[static_cast<std::size_t>(j)];
        for (int k = 0; k < 3; ++k) {
          ASSERT_EQ(Bits(a.v[k]), Bits(b.v[k])) << "round " << round << " vehicle " << j;
          ASSERT_EQ(Bits(a.w[k]), Bits(b.w[k])) << "round " << round << " vehicle " << j;
        }
        // Contacts past the grounded count were never filled in, so they are left out.
        for (int i = 0; i < a.grounded; ++i) {
          const WheelContact& x = a.contacts[i];
          const WheelContact& y = b.contacts[i];
          ASSERT_EQ(Bits(x.spin), Bits(y.spin)) << "round " << round << " wheel " << i;
          ASSERT_EQ(Bits(x.vf), Bits(y.vf));
          ASSERT_EQ(Bits(x.vs), Bits(y.vs));
          ASSERT_EQ(Bits(x.reference), Bits(y.reference));
        }
      }
    }
  }
}

}  // namespace
