#pragma once

#include <vector>

#include "engine/ui/image.h"

namespace game::techart {

// Colour keys over [0, 1]; between keys the colour blends linearly, outside them it holds the
// nearest key's colour.
class ColorGradient {
 public:
  struct Key {
    float time = 0.0f;
    engine::ui::Color color{1.0f};
  };

  ColorGradient() = default;
  explicit ColorGradient(std::vector<Key> keys);  // sorted by time

  // The colour at `position`, clamped to [0, 1]; white without keys.
  engine::ui::Color Evaluate(float position) const;

 private:
  std::vector<Key> keys_;
};

// An image whose vertices take their colours from `gradient` along `direction` (radians): a
// vertex with texture coordinates (u, v) gets the gradient at
// sin(direction)(2u - 1) + cos(direction)(2v - 1) in place of the image's colour (the alpha
// inherited from fading groups still applies).
class UIGradient : public engine::ui::Image {
 public:
  ColorGradient gradient;
  float direction = 0.0f;

  void Populate(engine::ui::DrawList& out, const engine::ui::DrawContext& context) const override;
};

}  // namespace game::techart
