#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::physics {

// A set of layers, one bit per layer index (bit i = layer i).
using LayerMask = std::uint32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

inline constexpr LayerMask LayerBit(int layer) {
  return (layer >= 0 && layer < kLayerCount) ? (1u << static_cast<unsigned>(layer)) : 0u;
}

// The project's 32 physics layers (a scene object's Layer() is an index into them) and the
// collision matrix that says which layers interact. Layers named by default:
//   0 "Default", 1 "Roads" (road tiles), 2 "Cars", 3 "CarTriggers", 4 "TrafficLights",
//   5 "Terminal", 6 "Money", 7 "Pedestrians", 8 "UI"; the others are unnamed until SetName.
// Every pair of layers collides unless SetIgnoreCollision says otherwise. The matrix decides
// contacts and trigger overlaps; queries take a LayerMask instead.
class Layers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kRoads = 1;
  static constexpr int kCars = 2;
  static constexpr int kCarTriggers = 3;
  static constexpr int kTrafficLights = 4;
  static constexpr int kTerminal = 5;
  static constexpr int kMoney = 6;
  static constexpr int kPedestrians = 7;
  static constexpr int kUi = 8;

  Layers();

  // "" for an unnamed or out-of-range layer.
  const std::string& Name(int layer) const;
  // Names a layer. Throws std::invalid_argument for an index outside 0..31, or for a name
  // that another layer already has.
  void SetName(int layer, std::string name);
  // The layer's index, or -1 when no layer has this name.
  int IndexOf(std::string_view name) const;
  // Mask of the named layers. Throws std::invalid_argument naming an unknown layer.
  LayerMask Mask(std::initializer_list<std::string_view> names) const;

  void SetIgnoreCollision(int a, int b, bool ignore = true);
  // Moves on with every change of the matrix.
  std::uint64_t Version() const { return version_; }
  bool IgnoresCollision(int a, int b) const;
  bool Collide(int a, int b) const { return !IgnoresCollision(a, b); }
  // The layers that layer `a` collides with.
  LayerMask CollisionMask(int a) const;

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<LayerMask, kLayerCount> collides_;
  std::uint64_t version_ = 0;
};

}  // namespace engine::physics
