#pragma once

#include <cstdint>

#include "game/city/city_layout.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game::scenes {

// Scene layer of the pavements, buildings, lamps and signs: everything but the roadway, so
// that a camera (the GPS map) can show the roads alone.
inline constexpr int kCityBlocksLayer = 9;

struct CityLookSettings {
  // Rings of city blocks around the layout, so the city does not end at its last road.
  int borderCells = 3;
  // Cells per side of a chunk: the look is merged into one mesh per material and chunk, so
  // the renderer can cull what the camera does not see.
  int chunkCells = 4;
  std::uint32_t seed = 7;
  bool streetLamps = true;
  // Sets the night sky, light and fog from content/look/night_look.json (ApplyNightLighting).
  bool nightLighting = true;
};

// Gives the city its look: asphalt with lane markings and zebra crossings on the road and
// junction tiles, pavements and kerbs beside them, city blocks of buildings of varied heights
// with lit windows in the empty cells (and around the city), street lamps with pools of light,
// the ground and a dark sky. Everything is made from code under one new root object
// ("CityLook"), which is returned.
engine::SceneObject& BuildCityLook(engine::Scene& scene, const city::CityLayout& layout,
                                   const CityLookSettings& settings = {});

// The night look of the scene from content: sky, moon light and ambient in the render
// settings, and a "Night Light" object whose LightSettings publish the fog and grading values.
void ApplyNightLighting(engine::Scene& scene);

}  // namespace game::scenes
