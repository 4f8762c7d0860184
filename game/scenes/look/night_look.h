#pragma once

#include <filesystem>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Resources;
}

namespace game::scenes {

// The authored night look (content/look/night_look.json): sky, ambient and moon light, the
// values the light settings publish to the shaders, and the screen vignette.
struct NightLook {
  glm::vec4 skyTop{0.0f};
  glm::vec4 skyHorizon{0.0f};
  float stars = 1.0f;
  glm::vec4 ambient{0.0f};
  glm::vec3 moonDirection{0.0f, -1.0f, 0.0f};  // the direction the light travels
  glm::vec4 moonColor{1.0f};
  bool useCustomSpecDir = false;
  bool screenSpaceFog = false;
  glm::vec4 fogTopColor{0.0f};
  glm::vec4 fogBottomColor{0.0f};
  float fogStart = 0.0f;
  float fogLength = 1.0f;
  float fogHeight = 0.0f;
  float lutIntensity = 1.0f;
  int lutColors = 32;
  glm::vec4 vignetteTint{0.0f, 0.0f, 0.0f, 1.0f};
  float vignetteWidth = 0.2f;
  float vignetteTransparency = 1.0f;
};

// Reads a night look file; a bad file throws engine::content::ContentError ("file:line: ...").
NightLook ReadNightLook(const std::filesystem::path& file);

// The shipped night look of the content folder.
NightLook LoadNightLook(const engine::Resources& resources);

}  // namespace game::scenes
