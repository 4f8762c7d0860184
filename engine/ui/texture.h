#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/rect.h"

namespace engine::ui {

// Pixels that sprites cut regions from, kept on the CPU: RGBA8, rows bottom to top.
// The draw pass uploads a texture on first use and again whenever its version changes.
// Shared between sprites through shared_ptr; never copied implicitly.
class Texture {
 public:
  // A width × height texture filled with `fill`. Sizes below 1 become 1.
  Texture(std::string name, int width, int height, Color fill = colors::kWhite);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                         Color fill = colors::kWhite) {
    return std::make_shared<Texture>(std::move(name), width, height, fill);
  }

  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Unique for the process; the draw pass keys its GPU copies by it.
  std::uint64_t Id() const { return id_; }
  // Increases on every change of the pixels.
  std::uint32_t Version() const { return version_; }

  // Four bytes per pixel, row y = 0 is the bottom row.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  Color GetPixel(int x, int y) const;
  // Out-of-range coordinates are ignored.
  void SetPixel(int x, int y, Color c);
  // Replaces every pixel; `rgba` must hold width × height × 4 bytes (else std::invalid_argument).
  void SetPixels(std::vector<std::uint8_t> rgba);

 private:
  std::string name_;
  int width_;
  int height_;
  std::uint64_t id_;
  std::uint32_t version_ = 1;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine::ui
