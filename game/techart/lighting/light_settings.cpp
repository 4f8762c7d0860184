/*
 * Copies one component's lighting, fog and colour-grading fields into the engine-wide shader
 * globals. Apply writes the full set and goes through the smaller setters for the specular
 * direction, the fog and the keywords, which can also be called alone to change one part later.
 * The globals are shared, so the last component to write a value wins.
 */
#include "game/techart/lighting/light_settings.h"

#include "engine/render/render_world.h"
#include "engine/render/shader_globals.h"
#include "engine/scene/transform.h"

namespace game::techart {

namespace {

using engine::render::ShaderGlobals;

struct Ids {
  int useCustomSpecDir = ShaderGlobals::PropertyToID("_UseCustomSpecDir");
  int specDir = ShaderGlobals::PropertyToID("_SpecDir");
  int fogStart = ShaderGlobals::PropertyToID("_FogStart");
  int fogTopColor = ShaderGlobals::PropertyToID("_FogTopColor");
  int fogBottomColor = ShaderGlobals::PropertyToID("_FogBottomColor");
  int fogLength = ShaderGlobals::PropertyToID("_FogLength");
  int fogHeight = ShaderGlobals::PropertyToID("_FogHeight");
  int lut = ShaderGlobals::PropertyToID("_ColorGrade_LUT");
  int lutColors = ShaderGlobals::PropertyToID("_LutColors");
  int lutIntensity = ShaderGlobals::PropertyToID("_LutIntensity");
};

// The static is built on the first call, so the names are looked up once and all instances share
// the ids.
const Ids& PropertyIds() {
  static const Ids ids;
  return ids;
}

ShaderGlobals& Globals(engine::Engine& engine) {
  return engine::render::RenderWorld::Of(engine).Globals();
}

}  // namespace

void LightSettings::Apply() {
  const Ids& id = PropertyIds();
  ShaderGlobals& g = Globals(GetEngine());
  g.SetInt(id.useCustomSpecDir, useCustomSpecDir ? 1 : 0);
  UpdateSpecDir();
  g.SetColor(id.fogTopColor, fogTopColor);
  g.SetColor(id.fogBottomColor, fogBottomColor);
  // Zero or less writes nothing: the global keeps its current value, even one left by an earlier
  // Apply with a positive height.
  if (fogHeight > 0.0f) g.SetFloat(id.fogHeight, fogHeight);
  g.SetInt(id.lutColors, lutColors);
  g.SetFloat(id.lutIntensity, lutIntensity);
  g.SetTexture(id.lut, lut);
  engine::render::RenderWorld::Of(GetEngine()).Settings().skybox = skybox;
  // The keyword follows the texture alone; without a table the colour count and intensity above
  // are still written.
  SetKeywordEnabled("LUT", lut != nullptr);
  SetFogSettings(screenSpaceFog, fogStart, fogLength);
}

// Reads the transform at the time of the call, so it has to be called again after this object
// turns.
void LightSettings::UpdateSpecDir() {
  const glm::vec3 dir = -GetTransform().Forward();
  Globals(GetEngine()).SetVector(PropertyIds().specDir, glm::vec4(dir, 0.0f));
}

void LightSettings::SetFogSettings(bool enabled, float start, float length) {
  SetKeywordEnabled("SCREENSPACE_FOG", enabled);
  SetFogValues(start, length);
}

// Writes the arguments straight to the globals and leaves the fogStart and fogLength fields alone,
// so the next Apply puts the fields' values back.
void LightSettings::SetFogValues(float start, float length) {
  ShaderGlobals& g = Globals(GetEngine());
  g.SetFloat(PropertyIds().fogStart, start);
  g.SetFloat(PropertyIds().fogLength, length);
}

void LightSettings::SetKeywordEnabled(std::string_view key, bool value) {
  ShaderGlobals& g = Globals(GetEngine());
  if (value) {
    g.EnableKeyword(key);
  } else {
    g.DisableKeyword(key);
  }
}

}  // namespace game::techart
