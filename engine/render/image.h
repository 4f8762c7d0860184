#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::render {

// An RGBA8 picture with its top row first (as image files store it).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  glm::vec4 Pixel(int x, int y) const;  // x from the left, y from the top; [0, 1]
};

// Writes a PNG (atomically: a failed write leaves an older file untouched). Returns the
// error text on failure.
std::optional<std::string> WritePng(const Image& image, const std::filesystem::path& path);
// Reads a PNG or another common format; nothing when the file cannot be read or decoded.
std::optional<Image> ReadImage(const std::filesystem::path& path);

}  // namespace engine::render
