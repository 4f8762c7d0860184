#pragma once

// The tyre sub-steps of a step's vehicles (see vehicle_step.h).

#include <span>
#include <vector>

#include "engine/physics/detail/vehicle_step.h"

namespace engine::physics::detail {

// One sub-step of one grounded wheel: tyre forces from the contact's ground speed, applied
// to the vehicle's velocities at once.
void SubstepWheel(VehicleStep& s, WheelContact& c);

inline constexpr int kTyreLanes = 8;

// One wheel slot of eight vehicles, field by field.
struct alignas(32) SlotLanes {
  float arm[3][kTyreLanes], forward[3][kTyreLanes], side[3][kTyreLanes], normalLoad[3][kTyreLanes];
  float radius[kTyreLanes], inertia[kTyreLanes], inertiaPerStep[kTyreLanes], motor[kTyreLanes],
      damping[kTyreLanes], brake[kTyreLanes];
  float muF[kTyreLanes], peakF[kTyreLanes], muS[kTyreLanes], peakS[kTyreLanes], limit[kTyreLanes];
  float spin[kTyreLanes], vf[kTyreLanes], vs[kTyreLanes], reference[kTyreLanes];
};

// Eight vehicles' sub-step state, a lane each; the first `used` lanes hold vehicles.
struct alignas(32) TyreLanes {
  float v[3][kTyreLanes], w[3][kTyreLanes];
  float invInertia[3][3][kTyreLanes];  // [column][row]
  float invMass[kTyreLanes], h[kTyreLanes], sharedMass[kTyreLanes];
  float steps[kTyreLanes], grounded[kTyreLanes];  // as floats, compared in the lanes
  int used = 0;
  SlotLanes slots[kMaxWheels];
};

// The vector instructions the sub-steps run on: the best the processor has, or one chosen.
enum class TyreLaneSet {
  kBest,
  kScalar,  // one wheel of each vehicle in turn
  kSse2,    // four lanes
  kAvx2,    // eight lanes (four for a group of up to four vehicles)
};
bool HasTyreLaneSet(TyreLaneSet set);

// All sub-steps of every vehicle, vehicles side by side in the lanes of vector registers,
// each lane doing exactly what SubstepWheel does for its vehicle, in the same order: the
// results are the same to the bit whatever the lane set. `lanes` is kept between calls so
// that a step allocates nothing.
void SubstepVehicles(std::span<VehicleStep> vehicles, std::vector<TyreLanes>& lanes,
                     TyreLaneSet set = TyreLaneSet::kBest);

}  // namespace engine::physics::detail
