#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class Scene;
}

namespace game::scenes {

// Textures and materials of the night-city look, made from code (no art files) once per
// scene and shared by everything the look builds in it.
struct LookAssets {
  LookAssets();

  // The scene's set, made on first use.
  static LookAssets& Of(engine::Scene& scene);

  engine::render::MaterialPtr asphalt;   // lit, wet-looking, noise texture in world units
  engine::render::MaterialPtr sidewalk;  // lit, paving slabs
  engine::render::MaterialPtr paint;     // lane markings
  engine::render::MaterialPtr facade;    // building walls with lit windows
  engine::render::MaterialPtr plain;     // lit, vertex colour (roofs, poles, car bodies)
  engine::render::MaterialPtr glossy;    // lit, shiny (car paint, glass)
  engine::render::MaterialPtr emissive;  // unlit vertex colour (lamps, signs, car lights)
  engine::render::MaterialPtr glow;      // additive radial glow (light pools, beams)
  engine::render::MaterialPtr ground;    // the ground beyond the city

  engine::render::MeshPtr wheel;  // tyre with a visible hub, axle along x, radius 0.5
};

// Size of one window cell of the facade texture, world units (width, storey height).
inline constexpr float kWindowWidth = 3.0f;
inline constexpr float kStoreyHeight = 3.4f;
// Window cells per facade texture repeat, in each direction.
inline constexpr int kFacadeCells = 8;

}  // namespace game::scenes
