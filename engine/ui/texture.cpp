/*
 * Keeps an RGBA8 image in one byte vector whose length is fixed at construction. Each successful
 * write through SetPixel or SetPixels raises the version, which tells the holder of a copy that it
 * is out of date.
 */
#include "engine/ui/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace engine::ui {
namespace {
// Atomic, so textures created on different threads still get distinct ids.
std::atomic<std::uint64_t> nextTextureId{1};

std::uint8_t ToByte(float v) {
  // Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(std::string name, int width, int height, Color fill)
    : name_(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      id_(nextTextureId++) {
  // Widened before multiplying, so large dimensions do not overflow int.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  const std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return colors::kClear;
  // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
          pixels_[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
  ++version_;
}

void Texture::SetPixels(std::vector<std::uint8_t> rgba) {
  // Checked before anything changes, so a throw leaves the pixels and version as they were.
  if (rgba.size() != pixels_.size()) {
    throw std::invalid_argument("texture " + name_ + ": expected " +
                                std::to_string(pixels_.size()) + " bytes, got " +
                                std::to_string(rgba.size()));
  }
  pixels_ = std::move(rgba);
  ++version_;
}

}  // namespace engine::ui
