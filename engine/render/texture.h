#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

enum class TextureFormat { Rgba8, R8 };
enum class TextureFilter { Nearest, Linear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

// A CPU image that the GPU back-end uploads on first use and again after each change
// (Version). Pixels are row-major from the bottom row up, as GL samples them.
class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8);
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  int BytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }

  std::vector<std::uint8_t>& MutablePixels() {
    ++version_;
    return pixels_;
  }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // RGBA in [0, 1]; on an R8 texture only the red channel is stored.
  void SetPixel(int x, int y, const glm::vec4& color);
  glm::vec4 GetPixel(int x, int y) const;
  void Fill(const glm::vec4& color);

  TextureFilter filter = TextureFilter::Trilinear;
  TextureWrap wrap = TextureWrap::Repeat;

  // Unique per texture for the process; GPU caches key on it.
  std::uint64_t Id() const { return id_; }
  std::uint64_t Version() const { return version_; }
  void MarkChanged() { ++version_; }
  virtual bool IsRenderTarget() const { return false; }

 protected:
  // A texture whose pixels live on the GPU only (no CPU copy is allocated).
  struct GpuOnly {};
  Texture(int width, int height, GpuOnly);

 private:
  int width_;
  int height_;
  TextureFormat format_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

// A texture that a camera draws into (colour and depth); its pixels live on the GPU only.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height);
  bool IsRenderTarget() const override { return true; }
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine::render
