/*
 * Produces a repeatable stream of pseudo-random numbers from a 64-bit seed. Seed spreads the seed
 * over four state words, NextUInt steps them, and the other draws are built on NextUInt, so the
 * order of calls determines the results.
 */
#include "engine/core/random.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// k must lie in 1 to 31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t state = seed;
  const std::uint64_t a = SplitMix64(state);
  const std::uint64_t b = SplitMix64(state);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would only ever produce zeros.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextUInt() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Value() {
  // 24 random bits mapped onto [0, 1] with both ends reachable.
  const std::uint32_t bits = NextUInt() >> 8;
  // Both numbers fit a float exactly, so the largest draw gives exactly 1.
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting, as the span can exceed an int. With span 10, a draw of 0x80000000
  // gives offset 5.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-shift: unbiased enough for spans far below 2^32.
  const std::uint64_t r = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

glm::vec2 Random::InsideUnitCircle() {
  // Points in the square's corners are redrawn, so the number of draws varies.
  for (;;) {
    const glm::vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

}  // namespace engine
