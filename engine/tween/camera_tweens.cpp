/*
 * Builds tweens that read and write a single camera field through two lambdas.
 */
#include "engine/tween/camera_tweens.h"

namespace engine::tween {

Tween FieldOfView(render::Camera& camera, float degrees, float duration) {
  render::Camera* p = &camera;
  Tween t = To<float>([p] { return p->fieldOfView; }, [p](const float& v) { p->fieldOfView = v; },
                      degrees, duration);
  // The lambdas hold a bare pointer, so the tween must not outlive the camera; it is tied to the
  // camera's life token.
  t.SetTarget(&camera).KillWith(camera.Life());
  return t;
}

Tween OrthographicSize(render::Camera& camera, float size, float duration) {
  render::Camera* p = &camera;
  Tween t = To<float>([p] { return p->orthographicSize; },
                      [p](const float& v) { p->orthographicSize = v; }, size, duration);
  t.SetTarget(&camera).KillWith(camera.Life());
  return t;
}

}  // namespace engine::tween
