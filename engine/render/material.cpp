/*
 * Keeps a material's colours, numbers and textures under string names. Names are compared with the
 * built-in ones first, so a value set by name and one written straight to the public field share
 * the same storage; other names go to a map per type, where setting again overwrites.
 */
#include "engine/render/material.h"

namespace engine::render {

void Material::SetColor(std::string_view name, const glm::vec4& value) {
  if (name == "_Color") {
    color = value;
  } else if (name == "_EmissionColor") {
    emission = value;
  } else {
    colors_[std::string(name)] = value;
  }
}

glm::vec4 Material::GetColor(std::string_view name) const {
  if (name == "_Color") return color;
  if (name == "_EmissionColor") return emission;
  auto it = colors_.find(name);
  // An unset colour reads as transparent black; HasColor tells that apart from a stored zero.
  return it == colors_.end() ? glm::vec4(0.0f) : it->second;
}

bool Material::HasColor(std::string_view name) const {
  return name == "_Color" || name == "_EmissionColor" || colors_.count(name) > 0;
}

void Material::SetFloat(std::string_view name, float value) {
  floats_[std::string(name)] = value;
}

float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetTexture(std::string_view name, TexturePtr value) {
  if (name == "_MainTex") {
    texture = std::move(value);
  } else {
    textures_[std::string(name)] = std::move(value);
  }
}

TexturePtr Material::GetTexture(std::string_view name) const {
  if (name == "_MainTex") return texture;
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine::render
