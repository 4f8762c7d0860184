#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine::input {

class IRaycaster;

// What lies under a screen point: an interface element or a collider.
struct RaycastResult {
  Ref<SceneObject> object;
  const IRaycaster* module = nullptr;
  float distance = 0.0f;  // along the camera ray, for world hits
  glm::vec3 worldPosition{0.0f};
  glm::vec3 worldNormal{0.0f};
  glm::vec2 screenPosition{0.0f};
  int sortingOrder = 0;  // of the canvas, for interface hits
  int depth = 0;         // draw order within its canvas (higher is in front)
  // The camera the world ray went through (a render camera component), if any.
  Component* camera = nullptr;

  bool IsValid() const { return object.Alive(); }
};

// One pointer (a touch, or the mouse as a touch) as the pointer router delivers it.
// Handlers read it and may change `useDragThreshold` (in OnDragCandidate) or mark
// it used.
struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.0f};  // screen pixels, origin lower left
  glm::vec2 delta{0.0f};     // since the previous frame
  glm::vec2 pressPosition{0.0f};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<SceneObject> pointerEnter;     // what the pointer is over (deepest object)
  Ref<SceneObject> pointerPress;     // the object that took the press
  Ref<SceneObject> rawPointerPress;  // the object under the pointer at the press
  Ref<SceneObject> pointerDrag;      // the object that drags with this pointer
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace engine::input
