/*
 * Keeps enabled cameras registered with the engine's RenderWorld and converts between world space
 * and target pixels. The target size and the normalised rect give the pixel viewport, whose aspect
 * shapes the projection; the transform gives the view. Picking inverts projection times view, and
 * ScreenToWorldPoint builds on the ray that yields. Nothing is cached, so a changed field or
 * transform shows in the next call.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_world.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace engine::render {

void Camera::OnEnable() {
  RenderWorld::Of(GetEngine()).Register(*this);
}

void Camera::OnDisable() {
  RenderWorld::Of(GetEngine()).Unregister(*this);
}

// The lowest depth wins among several tagged cameras; on a tie the one met first in the list
// stays, because the comparison is strict.
Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : RenderWorld::Current().Cameras()) {
    if (c->Object().Tag() != "MainCamera") continue;
    if (best == nullptr || c->depth < best->depth) best = c;
  }
  return best;
}

glm::ivec2 Camera::TargetSize() const {
  if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
  return RenderWorld::Of(GetEngine()).ScreenSize();
}

Rect2D Camera::PixelRect() const {
  const glm::vec2 size(TargetSize());
  const glm::vec2 lo = glm::clamp(rect.min, glm::vec2(0.0f), glm::vec2(1.0f));
  const glm::vec2 hi = glm::clamp(rect.max, glm::vec2(0.0f), glm::vec2(1.0f));
  // Rounds the edges rather than the size, so viewports sharing an edge meet without gap or
  // overlap: 0.5 of 1279 pixels is 640 for both neighbours.
  return {glm::round(lo * size), glm::round(hi * size)};
}

float Camera::Aspect() const {
  const Rect2D r = PixelRect();
  // An empty viewport yields 1 instead of a division by zero.
  return r.Height() > 0.0f ? r.Width() / r.Height() : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  // Camera space: x right, y up, z forward (into the screen), no scale.
  const Transform& t = GetTransform();
  const glm::mat4 world =
      glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  if (orthographic) {
    const float h = orthographicSize;
    const float w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

glm::mat4 Camera::ProjectionMatrix() const {
  return ProjectionMatrix(Aspect());
}

Ray Camera::ScreenPointToRay(glm::vec2 p) const {
  const Rect2D r = PixelRect();
  const glm::vec2 ndc =
      r.Width() > 0 && r.Height() > 0 ? (p - r.min) / r.Size() * 2.0f - 1.0f : glm::vec2(0.0f);
  const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
  // The projections map depth to -1..1, so these are the pixel's points on the near and far
  // planes. The ray therefore starts on the near plane, not at the eye.
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  Ray ray;
  ray.origin = glm::vec3(a);
  ray.direction = glm::normalize(glm::vec3(b - a));
  return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 viewPos = ViewMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = ProjectionMatrix() * viewPos;
  // In perspective, w is zero for points in the camera's own plane; the nudge keeps the division
  // finite.
  if (std::abs(clip.w) < 1e-6f) clip.w = 1e-6f;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const Rect2D r = PixelRect();
  return {r.min + (ndc * 0.5f + 0.5f) * r.Size(), viewPos.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  // screen.z is the distance along the camera's forward axis.
  const Ray ray = ScreenPointToRay(glm::vec2(screen));
  const glm::vec3 forward = GetTransform().Forward();
  const glm::vec3 eye = GetTransform().Position();
  if (orthographic) {
    // Swaps the ray origin's own depth, the near plane's, for screen.z and keeps its sideways
    // offset.
    return ray.origin - forward * glm::dot(ray.origin - eye, forward) + forward * screen.z;
  }
  const float along = glm::dot(ray.direction, forward);
  // screen.z is measured along forward, so a slanted ray must run further: with along = 0.5, a
  // depth of 10 lies 20 units down the ray.
  return eye + ray.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

}  // namespace engine::render
