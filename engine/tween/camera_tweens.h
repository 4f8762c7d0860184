#pragma once

#include "engine/render/camera.h"
#include "engine/tween/tween.h"

// Tweens of a camera. Each targets the camera (for KillByTarget) and is linked to it.
namespace engine::tween {

// The vertical field of view, degrees.
Tween FieldOfView(render::Camera& camera, float degrees, float duration);
Tween OrthographicSize(render::Camera& camera, float size, float duration);

}  // namespace engine::tween
