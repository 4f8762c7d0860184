/*
 * Turns RGBA8 pictures into PNG files and back, and reads single pixels as floats. The stb encoder
 * and decoder are compiled into this source as static functions. Both directions go through
 * memory: the encoded bytes are built or loaded whole, and the files helpers do the disk work.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <string_view>

#include "engine/core/files.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wduplicated-branches"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine::render {

// Coordinates outside the picture take the nearest edge pixel; a picture without area gives
// transparent black. `rgba` must hold width * height * 4 bytes.
glm::vec4 Image::Pixel(int x, int y) const {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                         4;
  return {rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f, rgba[at + 3] / 255.0f};
}

std::optional<std::string> WritePng(const Image& image, const std::filesystem::path& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    return "empty image";
  }
  std::string bytes;
  auto sink = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(sink, &bytes, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    return "PNG encoding failed";
  }
  if (path.has_parent_path()) {
    // The error code keeps this from throwing; the caller gets the result of the write below.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  return files::WriteAtomically(path, bytes);
}

std::optional<Image> ReadImage(const std::filesystem::path& path) {
  const auto bytes = files::ReadAll(path);
  if (!bytes) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand every picture to RGBA, whatever `channels` reports, so the copy
  // below takes w * h * 4 bytes before stb's buffer is freed.
  unsigned char* data =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                            static_cast<int>(bytes->size()), &w, &h, &channels, 4);
  if (data == nullptr) return std::nullopt;
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(data, data + static_cast<std::ptrdiff_t>(w) * h * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace engine::render
