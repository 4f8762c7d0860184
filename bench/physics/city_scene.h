#pragma once

// The benchmark city: 25 x 25 road tiles of 24 units, each a trigger volume, on one flat
// ground box, with wheeled cars that circle the tile corners (so they keep crossing tile
// boundaries and never meet), each probing ahead with one box sweep per step. On each
// car's circle stands a trigger barrier (as at a red light) that its probe sees coming.

#include <glm/vec3.hpp>

namespace physics_bench {

inline constexpr int kTiles = 25;
inline constexpr float kTileSize = 24.0f;
inline constexpr float kStep = 0.02f;

inline constexpr float kCarMass = 1200.0f;
inline constexpr glm::vec3 kCarHalf{0.9f, 0.25f, 2.0f};
inline constexpr glm::vec3 kCarBoxCenter{0.0f, 0.5f, 0.0f};
inline constexpr glm::vec3 kWheelMounts[4] = {
    {-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
inline constexpr float kWheelRadius = 0.35f;
inline constexpr float kSuspension = 0.3f;
inline constexpr float kMotorTorque = 600.0f;  // per rear wheel
inline constexpr float kSteerDegrees = 18.0f;
inline constexpr float kCircle = 8.0f;            // radius of the circles the cars drive
inline constexpr float kTopSpeed = 30.0f / 3.6f;  // metres per second

inline constexpr glm::vec3 kProbeHalf{0.9f, 0.4f, 0.5f};
inline constexpr float kProbeOffset = 2.6f;  // probe centre ahead of the car's centre
inline constexpr float kProbeDistance = 10.0f;

// Where car `i` starts: west of the i-th tile corner (row-major), heading +z, so a right
// turn circles the corner.
inline glm::vec3 CarStart(int i) {
  const int corners = kTiles + 1;
  const float x = static_cast<float>(i % corners) * kTileSize - kTileSize * 0.5f;
  const float z = static_cast<float>(i / corners) * kTileSize - kTileSize * 0.5f;
  return {x - kCircle, 0.7f, z};
}

// The barrier on car i's circle, a quarter lap after its start, across its path.
inline constexpr glm::vec3 kBarrierSize{0.5f, 2.0f, 3.0f};
inline glm::vec3 BarrierPosition(int i) {
  const glm::vec3 start = CarStart(i);
  return {start.x + kCircle, 1.0f, start.z + kCircle};
}

inline glm::vec3 TileCenter(int x, int z) {
  return {static_cast<float>(x) * kTileSize, 0.0f, static_cast<float>(z) * kTileSize};
}

}  // namespace physics_bench
