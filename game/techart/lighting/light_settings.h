#pragma once

#include <string_view>

#include <glm/vec4.hpp>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace game::techart {

// Publishes the global values that every shader reads: the specular light direction (the
// negated forward of this object), the two-colour height fog, the colour-grading table, and
// the scene's sky. Applied when created and on every Apply().
class LightSettings : public engine::Component {
 public:
  bool useCustomSpecDir = false;
  bool screenSpaceFog = false;
  glm::vec4 fogTopColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 fogBottomColor{0.0f, 0.0f, 0.0f, 1.0f};
  float fogStart = 0.0f;
  float fogLength = 1.0f;
  // Height over which the fog blends from the bottom to the top colour (0: the renderer's).
  float fogHeight = 0.0f;
  engine::render::MaterialPtr skybox;
  engine::render::TexturePtr lut;  // may be empty
  float lutIntensity = 1.0f;
  int lutColors = 32;

  void Apply();
  void UpdateSpecDir();
  void SetFogSettings(bool enabled, float start, float length);
  void SetFogValues(float start, float length);
  void SetKeywordEnabled(std::string_view key, bool value);

 protected:
  void OnCreate() override { Apply(); }
};

}  // namespace game::techart
