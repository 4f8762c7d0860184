/*
 * Keeps two tables indexed by layer, a name and a 32-bit row of the layers it collides with.
 * SetIgnoreCollision writes a pair into both rows, so the matrix stays symmetric and a lookup may
 * start from either layer. Setters and Mask throw on bad input, while the getters answer with a
 * harmless default.
 */
#include "engine/physics/layers.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine::physics {

Layers::Layers() {
  names_[kDefault] = "Default";
  names_[kRoads] = "Roads";
  names_[kCars] = "Cars";
  names_[kCarTriggers] = "CarTriggers";
  names_[kTrafficLights] = "TrafficLights";
  names_[kTerminal] = "Terminal";
  names_[kMoney] = "Money";
  names_[kPedestrians] = "Pedestrians";
  names_[kUi] = "UI";
  collides_.fill(kAllLayers);
}

const std::string& Layers::Name(int layer) const {
  // A static string lets the out-of-range case return a reference that outlives the call.
  static const std::string empty;
  if (layer < 0 || layer >= kLayerCount) return empty;
  return names_[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::invalid_argument(fmt::format("physics layer index out of range: {}", layer));
  // An empty name clears the layer and skips the duplicate check, since many layers may be
  // unnamed. Both checks come before the write, so a throw leaves the table as it was.
  const int existing = name.empty() ? -1 : IndexOf(name);
  if (existing >= 0 && existing != layer)
    throw std::invalid_argument(
        fmt::format("physics layer name \"{}\" is already layer {}", name, existing));
  names_[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::IndexOf(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

LayerMask Layers::Mask(std::initializer_list<std::string_view> names) const {
  LayerMask mask = 0;
  for (std::string_view n : names) {
    const int index = IndexOf(n);
    if (index < 0) throw std::invalid_argument(fmt::format("unknown physics layer \"{}\"", n));
    mask |= LayerBit(index);
  }
  return mask;
}

void Layers::SetIgnoreCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    throw std::invalid_argument(fmt::format("physics layer index out of range: {}, {}", a, b));
  auto set = [&](int x, int y) {
    auto& m = collides_[static_cast<std::size_t>(x)];
    // With y = 3 the bit is 0b1000: ignoring clears it in row x, otherwise it is set.
    m = ignore ? (m & ~LayerBit(y)) : (m | LayerBit(y));
  };
  set(a, b);
  set(b, a);
  // Moves on even when the bits were already so; physics worlds compare it to notice matrix
  // changes.
  ++version_;
}

bool Layers::IgnoresCollision(int a, int b) const {
  // Out of range counts as colliding, which agrees with the full mask CollisionMask returns.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (collides_[static_cast<std::size_t>(a)] & LayerBit(b)) == 0;
}

LayerMask Layers::CollisionMask(int a) const {
  if (a < 0 || a >= kLayerCount) return kAllLayers;
  return collides_[static_cast<std::size_t>(a)];
}

}  // namespace engine::physics
