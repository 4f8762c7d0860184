#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine::render {

// Values every shader of the renderer reads, set by name or by property id (ids are
// process-wide and stable: the same name always gives the same id).
//
// What the built-in shaders read:
//   "_UseCustomSpecDir" (int)   1: specular highlights use "_SpecDir", else the main light
//   "_SpecDir" (vector)         direction towards the specular light (w unused)
//   "_FogTopColor", "_FogBottomColor" (colours)  fog blends from bottom to top colour with
//                               height (or with screen height under "SCREENSPACE_FOG")
//   "_FogStart", "_FogLength" (floats)  fog is 0 before view distance start and full at
//                               start + length; a length of 0 or less turns fog off
//   "_ColorGrade_LUT" (texture) colour-grading strip of lutColors x lutColors tiles
//   "_LutColors" (int), "_LutIntensity" (float)  under keyword "LUT"
// Keywords: "LUT", "SCREENSPACE_FOG".
class ShaderGlobals {
 public:
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  void SetInt(int id, int value) { floats_[id] = static_cast<float>(value); }
  void SetFloat(int id, float value) { floats_[id] = value; }
  void SetVector(int id, const glm::vec4& value) { vectors_[id] = value; }
  void SetColor(int id, const glm::vec4& value) { vectors_[id] = value; }
  void SetTexture(int id, TexturePtr texture) { textures_[id] = std::move(texture); }
  void SetInt(std::string_view name, int value) { SetInt(PropertyToID(name), value); }
  void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
  void SetVector(std::string_view name, const glm::vec4& v) { SetVector(PropertyToID(name), v); }
  void SetColor(std::string_view name, const glm::vec4& v) { SetColor(PropertyToID(name), v); }
  void SetTexture(std::string_view name, TexturePtr t) { SetTexture(PropertyToID(name), t); }

  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  float GetFloat(int id) const;
  glm::vec4 GetVector(int id) const;
  TexturePtr GetTexture(int id) const;
  int GetInt(std::string_view name) const { return GetInt(PropertyToID(name)); }
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  glm::vec4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
  TexturePtr GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }

  void EnableKeyword(std::string_view keyword) { keywords_.insert(std::string(keyword)); }
  void DisableKeyword(std::string_view keyword) { keywords_.erase(std::string(keyword)); }
  bool IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.count(std::string(keyword)) > 0;
  }

 private:
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, glm::vec4> vectors_;
  std::unordered_map<int, TexturePtr> textures_;
  std::unordered_set<std::string> keywords_;
};

// The scene-wide look: the sky, the ambient light and the main (moon) light.
struct RenderSettings {
  MaterialPtr skybox;  // read as a gradient: "_SkyTopColor", "_SkyHorizonColor", "_Stars"
  glm::vec4 skyTop{0.01f, 0.015f, 0.05f, 1.0f};
  glm::vec4 skyHorizon{0.10f, 0.08f, 0.20f, 1.0f};
  float stars = 1.0f;
  glm::vec4 ambient{0.16f, 0.17f, 0.26f, 1.0f};
  glm::vec3 lightDirection{-0.4f, -0.8f, 0.45f};  // direction the light travels
  glm::vec4 lightColor{0.45f, 0.5f, 0.7f, 1.0f};
};

}  // namespace engine::render
