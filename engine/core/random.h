#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

// The engine's seeded generator (xoshiro128**), identical on every platform for a seed.
// Ranges follow the engine's rules: integer ranges exclude the upper bound, float
// ranges include both ends.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);

  std::uint32_t NextUInt();
  // A value in [0, 1], both ends included.
  float Value();
  // Integer in [min, max). Returns min when max <= min.
  int Range(int min, int max);
  // Float in [min, max], both ends included (order of the bounds does not matter).
  float Range(float min, float max);
  // A point inside or on the unit circle.
  glm::vec2 InsideUnitCircle();

 private:
  std::uint32_t s_[4]{};
};

}  // namespace engine
