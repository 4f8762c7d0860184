/*
 * Stores texture pixels on the CPU as bytes, row by row, and converts them to and from float
 * colours. Each texture takes a unique id on construction, and each stored pixel raises version_.
 * Textures built through the GpuOnly constructor, such as RenderTexture, have a size but no pixel
 * storage, which the accessors check for first.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>

namespace engine::render {
namespace {

std::uint64_t NextId() {
  // Atomic, so textures created on different threads still get distinct ids.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

std::uint8_t ToByte(float v) {
  // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 128. Clamping first keeps the
  // value within a byte.
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), id_(NextId()) {
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                     static_cast<std::size_t>(BytesPerPixel()),
                 0);
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
  if (pixels_.empty()) return;
  // Writes outside the texture are dropped and leave version_ alone, whereas GetPixel clamps to
  // the nearest edge pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const auto bpp = static_cast<std::size_t>(BytesPerPixel());
  // For a width of 4 and 4 bytes per pixel, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) *
                         bpp;
  pixels_[at] = ToByte(color.r);
  // A one-byte format keeps only red; GetPixel returns it as an opaque grey.
  if (bpp == 4) {
    pixels_[at + 1] = ToByte(color.g);
    pixels_[at + 2] = ToByte(color.b);
    pixels_[at + 3] = ToByte(color.a);
  }
  ++version_;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  if (pixels_.empty()) return {0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const auto bpp = static_cast<std::size_t>(BytesPerPixel());
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) *
                         bpp;
  if (bpp == 1) {
    const float v = pixels_[at] / 255.0f;
    return {v, v, v, 1.0f};
  }
  return {pixels_[at] / 255.0f, pixels_[at + 1] / 255.0f, pixels_[at + 2] / 255.0f,
          pixels_[at + 3] / 255.0f};
}

void Texture::Fill(const glm::vec4& color) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, color);
}

Texture::Texture(int width, int height, GpuOnly)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(TextureFormat::Rgba8),
      id_(NextId()) {}

RenderTexture::RenderTexture(int width, int height) : Texture(width, height, GpuOnly{}) {
  filter = TextureFilter::Linear;
  wrap = TextureWrap::Clamp;
}

}  // namespace engine::render
