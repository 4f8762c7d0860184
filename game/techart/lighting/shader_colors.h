#pragma once

#include <glm/vec4.hpp>

namespace engine::render {
class Material;
}

namespace game::techart {

// A front and a back colour of the two-sided materials ("_Color" and "_ColorBack").
struct VastrelShaderColors {
  glm::vec4 front{1.0f};
  glm::vec4 back{1.0f};

  VastrelShaderColors() = default;
  VastrelShaderColors(const glm::vec4& frontColor, const glm::vec4& backColor)
      : front(frontColor), back(backColor) {}

  // Both colours blended; Lerp clamps `value` to [0, 1].
  static VastrelShaderColors Lerp(const VastrelShaderColors& a, const VastrelShaderColors& b,
                                  float value);
  static VastrelShaderColors LerpUnclamped(const VastrelShaderColors& a,
                                           const VastrelShaderColors& b, float value);
};

struct VastrelShaderExtensions {
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kColorBack = "_ColorBack";

  static VastrelShaderColors GetColors(const engine::render::Material& material);
  static void SetColors(engine::render::Material& material, const VastrelShaderColors& colors);
};

}  // namespace game::techart
