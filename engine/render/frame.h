#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/debug_draw/debug_draw.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_globals.h"

namespace engine::render {

// What one frame draws, gathered from the scenes by the render system and handed to the
// back-end. Pointers are valid until the back-end's Render returns.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  float distance = 0.0f;  // from the camera, for sorting
};

struct CameraPass {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  Rect2D viewport;  // pixels of the target
  glm::ivec2 targetSize{0};
  const RenderTexture* target = nullptr;  // nullptr: the screen
  ClearFlags clear = ClearFlags::Skybox;
  glm::vec4 background{0.0f};
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  std::vector<DrawItem> opaque;              // sorted by queue, material, mesh
  std::vector<DrawItem> transparent;         // sorted by queue, then back to front
  std::vector<debug::DebugLine> debugLines;  // screen cameras only
};

struct FramePacket {
  glm::ivec2 screenSize{0};
  float time = 0.0f;
  std::vector<CameraPass> passes;
  const DrawList2D* overlay = nullptr;
  const ShaderGlobals* globals = nullptr;
  const RenderSettings* settings = nullptr;
};

}  // namespace engine::render
