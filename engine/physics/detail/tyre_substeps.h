#pragma once

// The tyre sub-steps of a step's vehicles (see vehicle_step.h).

#include <span>
#include <vector>

#include "engine/physics/detail/vehicle_step.h"

namespace engine::physics::detail {

// One sub-step of one grounded wheel: tyre forces from the contact's ground speed, applied
// to the vehicle's velocities at once.
void SubstepWheel(VehicleStep& s, WheelContact& c);

// One wheel slot of four vehicles, field by field.
struct alignas(16) SlotLanes {
  float arm[3][4], forward[3][4], side[3][4], normalLoad[3][4];
  float radius[4], inertia[4], inertiaPerStep[4], motor[4], damping[4], brake[4];
  float muF[4], peakF[4], muS[4], peakS[4], limit[4];
  float spin[4], vf[4], vs[4], reference[4];
};

// Four vehicles' sub-step state, a lane each.
struct alignas(16) TyreLanes {
  float v[3][4], w[3][4];
  float invInertia[3][3][4];  // [column][row]
  float invMass[4], h[4], sharedMass[4];
  int steps[4] = {};
  int grounded[4] = {};
  SlotLanes slots[kMaxWheels];
};

// All sub-steps of every vehicle: four vehicles in the lanes of vector registers, each lane
// doing exactly what SubstepWheel does for its vehicle, in the same order (without SSE2: one
// wheel of each vehicle in turn). `lanes` is kept between calls so that a step allocates
// nothing.
void SubstepVehicles(std::span<VehicleStep> vehicles, std::vector<TyreLanes>& lanes);

}  // namespace engine::physics::detail
