#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace engine::render {

// The shaders the renderer has. All read the global shader values (fog, specular
// direction, colour grading, see shader_globals.h).
enum class ShaderKind {
  Unlit,     // colour x texture x vertex colour, plus emission
  Lit,       // ambient + one directional light + specular, plus emission
  Text,      // signed-distance-field glyphs (the texture is a font atlas)
  Vignette,  // screen-edge frame whose inner corners move inwards by "_Width"
};

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Off };

// Render queues: lower draws first. Opaque geometry below kTransparentQueue is drawn front
// to back; from kTransparentQueue on, back to front with blending.
inline constexpr int kGeometryQueue = 2000;
inline constexpr int kTransparentQueue = 3000;
inline constexpr int kOverlayQueue = 4000;

class Material {
 public:
  explicit Material(ShaderKind kind = ShaderKind::Lit) : shader(kind) {}

  ShaderKind shader;
  glm::vec4 color{1.0f};         // "_Color"
  glm::vec4 emission{0.0f};      // "_EmissionColor", added after lighting (rgb x a)
  TexturePtr texture;            // "_MainTex"
  TexturePtr emissionMap;        // multiplies emission
  glm::vec2 textureScale{1.0f};  // applied to mesh uvs
  glm::vec2 textureOffset{0.0f};
  float smoothness = 0.3f;  // specular sharpness and strength, 0..1
  // Lit: light per vertex instead of per pixel (cheaper; for large flat faces, where it
  // looks the same). Needs back faces culled; otherwise lit per pixel.
  bool vertexLighting = false;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;
  bool depthTest = true;
  bool fog = true;
  int renderQueue = -1;  // -1: geometry for opaque, transparent otherwise

  int Queue() const {
    if (renderQueue >= 0) return renderQueue;
    return blend == BlendMode::Opaque ? kGeometryQueue : kTransparentQueue;
  }

  // Named properties. "_Color", "_EmissionColor" and "_MainTex" map to the fields above;
  // any other name is kept for custom shaders (for example "_ColorBack").
  void SetColor(std::string_view name, const glm::vec4& value);
  glm::vec4 GetColor(std::string_view name) const;
  bool HasColor(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  void SetTexture(std::string_view name, TexturePtr texture);
  TexturePtr GetTexture(std::string_view name) const;

 private:
  // Read while drawing: looked up by view, without building a string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view n) const { return std::hash<std::string_view>{}(n); }
  };
  template <typename T>
  using Named = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;
  Named<glm::vec4> colors_;
  Named<float> floats_;
  Named<TexturePtr> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine::render
