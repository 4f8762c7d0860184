/*
 * Blends pairs of front and back colours and copies such a pair from or to a material's two colour
 * properties.
 */
#include "game/techart/lighting/shader_colors.h"

#include <algorithm>

#include "engine/render/material.h"

namespace game::techart {

VastrelShaderColors VastrelShaderColors::Lerp(const VastrelShaderColors& a,
                                              const VastrelShaderColors& b, float value) {
  return LerpUnclamped(a, b, std::clamp(value, 0.0f, 1.0f));
}

VastrelShaderColors VastrelShaderColors::LerpUnclamped(const VastrelShaderColors& a,
                                                       const VastrelShaderColors& b, float value) {
  return {a.front + (b.front - a.front) * value, a.back + (b.back - a.back) * value};
}

VastrelShaderColors VastrelShaderExtensions::GetColors(const engine::render::Material& material) {
  return {material.GetColor(kColor), material.GetColor(kColorBack)};
}

void VastrelShaderExtensions::SetColors(engine::render::Material& material,
                                        const VastrelShaderColors& colors) {
  material.SetColor(kColor, colors.front);
  material.SetColor(kColorBack, colors.back);
}

}  // namespace game::techart
