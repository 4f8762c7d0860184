#pragma once

#include <cstdint>
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/rect2d.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace engine::render {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class ClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

// A view of the scenes: looks along its transform's forward (+z) with its up (+y).
// Active while the component is enabled and its object active. Cameras draw in order of
// `depth` (lower first; cameras with a target texture before those drawing to the screen),
// each into its viewport rectangle.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;            // half the vertical extent
  Rect2D rect{{0.0f, 0.0f}, {1.0f, 1.0f}};  // viewport, normalised to the target
  float depth = 0.0f;
  ClearFlags clearFlags = ClearFlags::Skybox;
  glm::vec4 backgroundColor{0.02f, 0.02f, 0.05f, 1.0f};
  std::uint32_t cullingMask = 0xFFFFFFFFu;       // bit n draws objects of layer n
  std::shared_ptr<RenderTexture> targetTexture;  // nullptr: the screen

  // The camera tagged "MainCamera" that is active, else nullptr.
  static Camera* Main();

  // Size of what the camera draws into (target texture or screen), pixels.
  glm::ivec2 TargetSize() const;
  // Viewport in pixels of the target (origin bottom-left).
  Rect2D PixelRect() const;
  float Aspect() const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;

  // Screen points are pixels from the bottom-left of the target.
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;
  // x, y in pixels; z = distance in front of the camera (negative behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  bool ContainsScreenPoint(glm::vec2 screenPoint) const {
    return PixelRect().Contains(screenPoint);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::render
