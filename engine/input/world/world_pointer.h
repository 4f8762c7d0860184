#pragma once

#include <glm/vec2.hpp>

namespace engine {
class Engine;
namespace render {
class Camera;
}
}  // namespace engine

namespace engine::input {

// The camera that shows a screen point: among the enabled cameras that draw to the screen
// and whose viewport holds the point, the one drawn last (greatest depth). nullptr if none.
render::Camera* CameraAt(Engine& engine, glm::vec2 screenPoint);

// Lets pointers reach the world: the pointer router's world raycast becomes the ray through
// CameraAt(point), up to the camera's far plane, against the colliders of every open scene
// on the camera's culling layers (trigger volumes included).
void ConnectWorldPointer(Engine& engine);

}  // namespace engine::input
